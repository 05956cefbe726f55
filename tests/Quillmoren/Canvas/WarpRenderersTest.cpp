// What every effect renderer of the circle, box and line tools shares: its
// resting value changes nothing, and a shader function missing from the
// library leaves it drawing nothing, silently.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Quillmoren/Canvas/BreastRendererNew.h"
#include "Quillmoren/Canvas/GrowRendererNew.h"
#include "Quillmoren/Canvas/HipsRendererNew.h"
#include "Quillmoren/Canvas/LipsRenderer.h"
#include "Quillmoren/Canvas/ShrinkRendererNew.h"
#include "Quillmoren/Canvas/SlimRenderer.h"
#include "Quillmoren/Canvas/TallRenderer.h"
#include "Quillmoren/Canvas/WaistRendererNew.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using namespace quillmoren;
using warptest::Image;
using Texture = std::shared_ptr<mtl::Texture>;

// One renderer: a texture pass at its resting value (with a control placed
// off-centre, turned where it can be); returns whether its pipeline was built.
struct Entry {
    const char* name;
    const char* fragmentFunction;
    std::function<bool(std::shared_ptr<ContextRenderer>, Texture, Texture, bool)> restingPass;
};

const Entry kRenderers[] = {
    {"head, eye and breast", "head_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<BreastRendererNew>(context);
         r->renderToTexture(target, source, flip, {0.4, 0.6}, 0.3, 1.0);
         return r->pipelineState != nullptr;
     }},
    {"shrink", "shrink_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<ShrinkRendererNew>(context);
         r->renderToTexture(target, source, flip, {0.4, 0.6}, 0.3, 0.0);
         return r->pipelineState != nullptr;
     }},
    {"grow", "grow_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<GrowRendererNew>(context);
         r->renderToTexture(target, source, flip, {0.4, 0.6}, 0.3, 0.0);
         return r->pipelineState != nullptr;
     }},
    {"lips", "lips_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<LipsRenderer>(context);
         r->renderToTexture(target, source, flip, {0.5, 0.3}, {0.4, 0.2}, 0.0, 0.02, 1.0);
         return r->pipelineState != nullptr;
     }},
    {"nose and waist", "waist_rotation_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<WaistRendererNew>(context);
         r->renderToTexture(target, source, flip, {0.5, 0.4}, {0.3, 0.5}, 0.6, 0.0, 0.064, 1.0);
         return r->pipelineState != nullptr;
     }},
    {"hips", "hips_rotation_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<HipsRendererNew>(context);
         r->renderToTexture(target, source, flip, {0.5, 0.6}, {0.6, 0.3}, -0.4, 0.0, 0.0, 1.0);
         return r->pipelineState != nullptr;
     }},
    {"tall and neck", "tall_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<TallRenderer>(context);
         r->renderToTexture(target, source, flip, 0.3, 0.7, 1.0);
         return r->pipelineState != nullptr;
     }},
    {"slim", "slim_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         auto r = std::make_shared<SlimRenderer>(context);
         r->renderToTexture(target, source, flip, 0.3, 0.7, 1.0);
         return r->pipelineState != nullptr;
     }},
};

using WarpRenderersTest = warptest::WarpRendererTest;

// Bit for bit: a bake keeps the opaque image as it is, a commit only turns
// its rows top-down.
TEST_F(WarpRenderersTest, RestingValuesChangeNothing) {
    const Image source = warptest::gradient(37, 23);
    for (const auto& entry : kRenderers) {
        auto baked = texture(source.width, source.height), committed = texture(source.width, source.height);
        ASSERT_TRUE(entry.restingPass(context, baked, texture(source), true)) << entry.name;
        entry.restingPass(context, committed, texture(source), false);
        EXPECT_EQ(imageOf(*baked), source) << entry.name;
        EXPECT_EQ(imageOf(*committed), source.flipped()) << entry.name;
    }
}

TEST_F(WarpRenderersTest, AMissingShaderFunctionLeavesTheTargetAsItWas) {
    const Image source = warptest::gradient(16, 12);
    const Image untouched = warptest::dot(16, 12, 3, 3, 2);
    for (const auto& entry : kRenderers) {
        device->setHiddenFunctionNamesForTesting({entry.fragmentFunction});
        auto target = texture(untouched);
        EXPECT_FALSE(entry.restingPass(makeContext(), target, texture(source), true)) << entry.name;
        EXPECT_EQ(imageOf(*target), untouched) << entry.name;
    }
    EXPECT_TRUE(harness.lines().empty());
}

}  // namespace
