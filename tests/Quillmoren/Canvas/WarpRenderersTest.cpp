// What every effect renderer of the circle, box and line tools shares: its
// resting value changes nothing, and a shader function missing from the
// library leaves it drawing nothing, silently.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Quillmoren/Canvas/Renderers/BreastRendererNew.h"
#include "Quillmoren/Canvas/Renderers/GrowRendererNew.h"
#include "Quillmoren/Canvas/Renderers/HipsRendererNew.h"
#include "Quillmoren/Canvas/Renderers/LipsRenderer.h"
#include "Quillmoren/Canvas/Renderers/ShrinkRendererNew.h"
#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"
#include "Quillmoren/Canvas/Renderers/WaistRendererNew.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using namespace quillmoren;
using Image = qmtest::WarpImage;
using Texture = std::shared_ptr<mtl::Texture>;

using Drawable = std::shared_ptr<ca::MetalDrawable>;

// One renderer: a texture pass at its resting value (with a control placed
// off-centre, turned where it can be), returning its result (whether it
// drew); and, where the renderer has one, a preview at that value.
struct Entry {
    // Label printed with each failed check.
    const char* name;
    // Function hidden in the missing-shader test; once it is hidden, this entry's pass must draw
    // nothing and return false.
    const char* fragmentFunction;
    // Runs one texture pass at the resting value into target from source, with the given flip, and
    // returns renderToTexture's result.
    std::function<bool(std::shared_ptr<ContextRenderer>, Texture, Texture, bool)> restingPass;
    // Left empty for renderers without a preview (shrink and grow); preview tests skip those
    // entries.
    std::function<void(std::shared_ptr<ContextRenderer>, Drawable, Texture)> restingPreview;
};

// The control positions such as {0.4, 0.6} are off centre, and the numbers are the ones the tests
// require to leave the image unchanged.
const Entry kRenderers[] = {
    {"head, eye and breast", "head_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<BreastRendererNew>(context)->renderToTexture(target, source, flip,
                                                                              {0.4, 0.6}, 0.3, 1.0);
     },
     [](auto context, Drawable drawable, Texture source) {
         auto r = std::make_shared<BreastRendererNew>(context);
         r->drawToDrawable(drawable, source, {0.4, 0.6}, 0.3, 1.0);
         // The preview test expects exactly one present, so this call with a null drawable must
         // present nothing.
         r->drawToDrawable(nullptr, source, {0.4, 0.6}, 0.3, 1.0);  // waits for the first frame, if it blocks
     }},
    {"shrink", "shrink_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<ShrinkRendererNew>(context)->renderToTexture(target, source, flip,
                                                                              {0.4, 0.6}, 0.3, 0.0);
     }},
    {"grow", "grow_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<GrowRendererNew>(context)->renderToTexture(target, source, flip, {0.4, 0.6},
                                                                            0.3, 0.0);
     }},
    {"lips", "lips_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<LipsRenderer>(context)->renderToTexture(target, source, flip, {0.5, 0.3},
                                                                         {0.4, 0.2}, 0.0, 0.02, 1.0);
     },
     [](auto context, Drawable drawable, Texture source) {
         std::make_shared<LipsRenderer>(context)->drawToDrawable(drawable, source, {0.5, 0.3}, {0.4, 0.2},
                                                                 0.0, 0.02, 1.0);
     }},
    {"nose and waist", "waist_rotation_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<WaistRendererNew>(context)->renderToTexture(
             target, source, flip, {0.5, 0.4}, {0.3, 0.5}, 0.6, 0.0, 0.064, 1.0);
     },
     [](auto context, Drawable drawable, Texture source) {
         std::make_shared<WaistRendererNew>(context)->drawToDrawable(drawable, source, {0.5, 0.4}, {0.3, 0.5},
                                                                     0.6, 0.0, 0.064, 1.0);
     }},
    {"hips", "hips_rotation_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<HipsRendererNew>(context)->renderToTexture(target, source, flip, {0.5, 0.6},
                                                                            {0.6, 0.3}, -0.4, 0.0, 0.0, 1.0);
     },
     [](auto context, Drawable drawable, Texture source) {
         std::make_shared<HipsRendererNew>(context)->drawToDrawable(drawable, source, {0.5, 0.6}, {0.6, 0.3},
                                                                    -0.4, 0.0, 0.0, 1.0);
     }},
    {"tall and neck", "tall_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<TallRenderer>(context)->renderToTexture(target, source, flip, 0.3, 0.7, 1.0);
     },
     [](auto context, Drawable drawable, Texture source) {
         std::make_shared<TallRenderer>(context)->drawToDrawable(drawable, source, 0.3, 0.7, 1.0);
     }},
    {"slim", "slim_fragment",
     [](auto context, Texture target, Texture source, bool flip) {
         return std::make_shared<SlimRenderer>(context)->renderToTexture(target, source, flip, 0.3, 0.7, 1.0);
     },
     [](auto context, Drawable drawable, Texture source) {
         std::make_shared<SlimRenderer>(context)->drawToDrawable(drawable, source, 0.3, 0.7, 1.0);
     }},
};

using WarpRenderersTest = qmtest::WarpRendererTest;

// Bit for bit: a bake keeps the opaque image as it is, a commit only turns
// its rows top-down.
TEST_F(WarpRenderersTest, RestingValuesChangeNothing) {
    // Odd sizes, 37 × 23, so an off-by-one in rows or columns shows.
    const Image source = qmtest::gradient(37, 23);
    for (const auto& entry : kRenderers) {
        auto baked = texture(source.width, source.height), committed = texture(source.width, source.height);
        // Both passes must report that they drew.
        ASSERT_TRUE(entry.restingPass(context, baked, texture(source), true)) << entry.name;
        ASSERT_TRUE(entry.restingPass(context, committed, texture(source), false)) << entry.name;
        // Baked with flip, the result equals the source exactly.
        EXPECT_EQ(imageOf(*baked), source) << entry.name;
        // Committed without flip, the result is the source with its rows reversed.
        EXPECT_EQ(imageOf(*committed), source.flipped()) << entry.name;
    }
}

// Strong effects placed on the image's corner sample past its edges: they
// repeat the edge texels, so the bake stays opaque and nothing turns black.
TEST_F(WarpRenderersTest, WarpsReachingPastTheEdgeRepeatTheEdge) {
    // Every pixel is opaque with B = 80 + x and G = 80 + row, so any sample taken from outside the
    // image, where values would be lower, drops below the check.
    Image source(48, 32);
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 48; ++x)
            source.set(x, row, static_cast<std::uint8_t>(80 + x), static_cast<std::uint8_t>(80 + row), 120);
    }
    // Each pass sets a strong value with its control at a corner, so the warp samples well past
    // the edges.
    const std::pair<const char*, std::function<void(Texture, Texture)>> passes[] = {
        {"bulge",
         [&](Texture t, Texture s) {
             std::make_shared<BreastRendererNew>(context)->renderToTexture(t, s, true, {0, 0}, 0.5, 0.6);
         }},
        {"shrink",
         [&](Texture t, Texture s) {
             std::make_shared<ShrinkRendererNew>(context)->renderToTexture(t, s, true, {1, 1}, 0.8, 1.0);
         }},
        {"lips",
         [&](Texture t, Texture s) {
             std::make_shared<LipsRenderer>(context)->renderToTexture(t, s, true, {0, 0}, {0.8, 0.8}, 1.0,
                                                                      0.02, 1.0);
         }},
        {"hips",
         [&](Texture t, Texture s) {
             std::make_shared<HipsRendererNew>(context)->renderToTexture(t, s, true, {1, 0}, {0.9, 0.9}, 0.5,
                                                                         1.0, 0.0, 1.0);
         }},
    };
    for (const auto& [name, pass] : passes) {
        auto target = texture(source.width, source.height);
        pass(target, texture(source));
        const Image result = imageOf(*target);
        // Each pass must change the image, or the edge check below would pass trivially.
        ASSERT_NE(result, source) << name;
        for (int row = 0; row < result.height; ++row) {
            for (int x = 0; x < result.width; ++x) {
                const auto* p = result.at(x, row);
                // Alpha must stay 255 and blue and green at least 79, one step below the smallest
                // stored value of 80.
                ASSERT_TRUE(p[3] == 255 && p[0] >= 79 && p[1] >= 79) << name << " at " << x << ", " << row;
            }
        }
    }
}

// A 40 × 20 image previewed in a 40 × 40 drawable fills the middle rows at
// its own scale, upright (top row first), exactly as it is.
TEST_F(WarpRenderersTest, RestingPreviewsShowTheImageAsItIs) {
    // A 40 × 20 image in a 40 × 40 drawable fits at scale 1, filling rows 10 to 29; the rest stays
    // zero.
    const Image source = qmtest::gradient(40, 20);
    const Image upright = source.flipped();
    for (const auto& entry : kRenderers) {
        // Entries without a preview have nothing to show.
        if (!entry.restingPreview) continue;
        auto metalLayer = layer(40, 40);
        entry.restingPreview(context, metalLayer->nextDrawable(), texture(source));
        // Waits for the GPU so that presents and pixels are complete before they are read.
        finishGpuWork();
        // Exactly one present, including for the entry that draws a second time with a null
        // drawable.
        ASSERT_EQ(metalLayer->presentCount(), 1u) << entry.name;
        Image expected(40, 40);
        std::fill(expected.bgra.begin(), expected.bgra.end(), 0);
        // The upright rows go into rows 10 onward of an all-zero 40 × 40 picture.
        std::copy(upright.bgra.begin(), upright.bgra.end(), expected.at(0, 10));
        EXPECT_EQ(imageOf(*metalLayer->presentedTexture()), expected) << entry.name;
    }
}

// The pass reports that it drew nothing, so the canvas keeps its image.
TEST_F(WarpRenderersTest, AMissingShaderFunctionLeavesTheTargetAsItWas) {
    const Image source = qmtest::gradient(16, 12);
    const Image untouched = qmtest::dot(16, 12, 3, 3, 2);
    for (const auto& entry : kRenderers) {
        // Each entry sets the hidden list to its own fragment function.
        device->setHiddenFunctionNamesForTesting({entry.fragmentFunction});
        auto target = texture(untouched);
        // A fresh context made after hiding, so its pipelines are built without the function; the
        // fixture's context was built before.
        EXPECT_FALSE(entry.restingPass(makeContext(), target, texture(source), true)) << entry.name;
        // The dot image in the target must survive byte for byte.
        EXPECT_EQ(imageOf(*target), untouched) << entry.name;
        if (!entry.restingPreview) continue;
        // The preview presents nothing (its drawable goes back to the pool),
        // and the next one is not held up.
        auto metalLayer = layer(16, 12);
        entry.restingPreview(makeContext(), metalLayer->nextDrawable(), texture(source));
        finishGpuWork();
        EXPECT_EQ(metalLayer->presentCount(), 0u) << entry.name;
        // All maximumDrawableCount drawables can still be taken, so the failed preview did not
        // keep the one it was given.
        for (int i = 0; i < ca::MetalLayer::maximumDrawableCount; ++i) {
            EXPECT_NE(metalLayer->nextDrawable(), nullptr) << entry.name;
        }
    }
    // The failures are silent: nothing is logged.
    EXPECT_TRUE(harness.lines().empty());
}

}  // namespace
