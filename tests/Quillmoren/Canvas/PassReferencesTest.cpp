// Every pass of the canvas's renderers draws the same picture, within one
// level, as the reference made by the passes before they were made faster: on
// a fixture with gradients, hard edges and alpha, at the same size, larger and
// smaller, into textures (opaque black bands) and drawables (clear bands,
// source-over blending).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Quillmoren/Canvas/Renderers/AdjustRendererNew.h"
#include "Quillmoren/Canvas/Renderers/BreastRendererNew.h"
#include "Quillmoren/Canvas/Renderers/GrowRendererNew.h"
#include "Quillmoren/Canvas/Renderers/HipsRendererNew.h"
#include "Quillmoren/Canvas/Renderers/LipsRenderer.h"
#include "Quillmoren/Canvas/Renderers/RegionRenderer.h"
#include "Quillmoren/Canvas/Renderers/ReshapeRenderer.h"
#include "Quillmoren/Canvas/Renderers/ShrinkRendererNew.h"
#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"
#include "Quillmoren/Canvas/Renderers/TextureRendererNew.h"
#include "Quillmoren/Canvas/Renderers/WaistRendererNew.h"
#include "platform/testing/ReferencePictures.h"
#include "tests/Quillmoren/Canvas/PixelFixture.h"

namespace {

using namespace quillmoren;
using Texture = std::shared_ptr<mtl::Texture>;
using Drawable = std::shared_ptr<ca::MetalDrawable>;

// Built from this source file's compile-time path, so the references are read from the data folder
// two levels above it in the source tree.
const std::filesystem::path kReferences = std::filesystem::path(__FILE__).parent_path() / "../../data/passes";

// The fixture's size: odd sides, so no scale is a round number.
constexpr std::size_t kWidth = 67, kHeight = 45;

// The fixture makes the source texture from a reference picture; bake and preview run one pass,
// wait for the GPU, and read the pixels back for comparison by name.
class PassReferencesTest : public qmtest::RendererTest {
protected:
    // Makes a fresh texture from the same fixture pixels on each call, so every test starts from
    // identical input.
    Texture fixture() {
        const auto picture = qmtest::referenceFixture(kWidth, kHeight);
        return qmtest::makeTexture(*device, kWidth, kHeight, picture.bgra.data());
    }

    // Reads the texture's bytes back together with its width and height.
    static qmtest::Picture pictureOf(const mtl::Texture& texture) {
        return {texture.width(), texture.height(), qmtest::textureBytes(texture)};
    }

    // A texture pass into a new target of the given size.
    qmtest::Picture bake(std::size_t width, std::size_t height, const std::function<void(const Texture&)>& pass) {
        auto target = makeTexture(width, height);
        pass(target);
        // The read-back comes after finishGpu, so the pass's GPU work is waited for before its
        // output is read.
        finishGpu();
        return pictureOf(*target);
    }

    // A preview into a drawable of the given size, as presented.
    qmtest::Picture preview(double width, double height, const std::function<void(const Drawable&)>& pass) {
        // The pass draws into the layer's next drawable, and what the layer presented is what gets
        // compared.
        auto layer = qmtest::metalLayer(device, width, height);
        pass(layer->nextDrawable());
        finishGpu();
        const auto shown = layer->presentedTexture();
        // When nothing was presented, an empty picture goes to the comparison instead.
        return shown ? pictureOf(*shown) : qmtest::Picture{};
    }

    void expectReference(const std::string& name, const qmtest::Picture& picture) {
        // EXPECT rather than ASSERT, so one mismatch does not stop the remaining references in the
        // same test.
        EXPECT_TRUE(qmtest::matchesReference(kReferences, name, picture));
    }
};

TEST_F(PassReferencesTest, TexturePassesAndPreviews) {
    TextureRendererNew renderer(context);
    const auto source = fixture();
    // The same pass with the flag true and then false gives the two references "kept" and
    // "turned".
    expectReference("texture-same-kept", bake(kWidth, kHeight, [&](auto& t) { renderer.renderToTexture(t, source, true); }));
    expectReference("texture-same-turned", bake(kWidth, kHeight, [&](auto& t) { renderer.renderToTexture(t, source, false); }));
    // 67 × 45 to 150 × 90 scales by about 2.24 and exactly 2; 40 × 31 scales by about 0.60 and
    // 0.69.
    expectReference("texture-larger", bake(150, 90, [&](auto& t) { renderer.renderToTexture(t, source, true); }));
    expectReference("texture-smaller", bake(40, 31, [&](auto& t) { renderer.renderToTexture(t, source, true); }));
    // The fixture's aspect is 67/45 ≈ 1.49, so aspect-fit fills the 50-point width at about 33.6
    // high, leaving bands above and below.
    expectReference("texture-preview-fit", preview(50, 80, [&](auto& d) {
                        renderer.drawToDrawable(d, source, TextureFitMode::aspectFit);
                    }));
    // Stretch fills the whole 29 × 61 drawable, with no bands and the aspect not kept.
    expectReference("texture-preview-stretch", preview(29, 61, [&](auto& d) {
                        renderer.drawToDrawable(d, source, TextureFitMode::stretch);
                    }));
}

TEST_F(PassReferencesTest, ColourAdjustments) {
    AdjustRendererNew renderer(context);
    const auto source = fixture();
    const struct {
        const char* name;
        AdjustValues values;
    } cases[] = {
        {"adjust-brightness", {1.1, 1, 1, 0, 0}},
        {"adjust-darker-flatter", {0.9, 0.5, 1, 0, 0}},
        {"adjust-contrast-grey", {1, 1.5, 0, 0, 0}},
        {"adjust-saturated-tones", {1, 1, 2, 0.5, -0.5}},
        {"adjust-tones-toward", {1, 1, 0.6, -0.5, 0.5}},
        {"adjust-everything", {1.05, 1.2, 1.3, 0.25, -0.25}},
    };
    // Each case bakes into a new target of the fixture's size.
    for (const auto& c : cases) {
        expectReference(c.name, bake(kWidth, kHeight, [&](auto& t) { renderer.renderToTexture(t, source, c.values, true); }));
    }
    // The preview uses the same values as the "adjust-everything" case.
    expectReference("adjust-preview", preview(40, 70, [&](auto& d) {
                        renderer.drawToDrawable(d, source, {1.05, 1.2, 1.3, 0.25, -0.25});
                    }));
}

TEST_F(PassReferencesTest, CircleWarps) {
    auto bulge = std::make_shared<BreastRendererNew>(context);
    ShrinkRendererNew shrink(context);
    GrowRendererNew grow(context);
    const auto source = fixture();
    // Last arguments of 1.4 and 0.7, on either side of 1, give the "larger" and "smaller"
    // references.
    expectReference("bulge-larger", bake(kWidth, kHeight, [&](auto& t) {
                        bulge->renderToTexture(t, source, true, {0.45, 0.4}, 0.25, 1.4);
                    }));
    expectReference("bulge-smaller-turned", bake(kWidth, kHeight, [&](auto& t) {
                        bulge->renderToTexture(t, source, false, {0.6, 0.55}, 0.3, 0.7);
                    }));
    expectReference("bulge-preview", preview(60, 50, [&](auto& d) { bulge->drawToDrawable(d, source, {0.45, 0.4}, 0.25, 1.4); }));
    expectReference("shrink", bake(kWidth, kHeight, [&](auto& t) { shrink.renderToTexture(t, source, true, {0.3, 0.5}, 0.3, 1.0); }));
    expectReference("grow", bake(kWidth, kHeight, [&](auto& t) { grow.renderToTexture(t, source, true, {0.7, 0.3}, 0.35, 0.8); }));
}

TEST_F(PassReferencesTest, OutlineWarps) {
    LipsRenderer lips(context);
    WaistRendererNew waist(context);
    HipsRendererNew hips(context);
    const auto source = fixture();
    // These arguments match the preview below, so the texture and drawable paths are compared on
    // the same warp.
    expectReference("lips", bake(kWidth, kHeight, [&](auto& t) {
                        lips.renderToTexture(t, source, true, {0.5, 0.45}, {0.4, 0.2}, 1.0, 0.02, 1.0);
                    }));
    expectReference("lips-preview", preview(45, 45, [&](auto& d) {
                        lips.drawToDrawable(d, source, {0.5, 0.45}, {0.4, 0.2}, 1.0, 0.02, 1.0);
                    }));
    expectReference("waist", bake(kWidth, kHeight, [&](auto& t) {
                        waist.renderToTexture(t, source, true, {0.5, 0.5}, {0.4, 0.6}, 0.3, 1.0, 0.05, 1.0);
                    }));
    expectReference("waist-preview", preview(70, 40, [&](auto& d) {
                        waist.drawToDrawable(d, source, {0.5, 0.5}, {0.4, 0.6}, 0.3, 1.0, 0.05, 1.0);
                    }));
    expectReference("hips", bake(kWidth, kHeight, [&](auto& t) {
                        // The only outline case with the flag false and a negative value.
                        hips.renderToTexture(t, source, false, {0.5, 0.6}, {0.6, 0.3}, -0.2, 1.0, 0.0, 1.5);
                    }));
}

TEST_F(PassReferencesTest, Stretches) {
    TallRenderer tall(context);
    SlimRenderer slim(context);
    const auto source = fixture();
    // The target height is 45 times the last argument: 45 × 1.2 = 54 here, and 45 × 0.85 = 38.25,
    // truncated to 38, in the next case.
    expectReference("tall", bake(kWidth, 54, [&](auto& t) { tall.renderToTexture(t, source, true, 0.3, 0.7, 1.2); }));
    expectReference("tall-shorter-turned", bake(kWidth, 38, [&](auto& t) { tall.renderToTexture(t, source, false, 0.2, 0.6, 0.85); }));
    expectReference("tall-preview", preview(50, 60, [&](auto& d) { tall.drawToDrawable(d, source, 0.3, 0.7, 1.2); }));
    // Likewise the slim target width is 67 × 0.9 = 60.3, truncated to 60.
    expectReference("slim", bake(60, kHeight, [&](auto& t) { slim.renderToTexture(t, source, true, 0.3, 0.7, 0.9); }));
    expectReference("slim-preview", preview(60, 50, [&](auto& d) { slim.drawToDrawable(d, source, 0.3, 0.7, 0.9); }));
}

TEST_F(PassReferencesTest, LoupeRegions) {
    auto loupe = std::make_shared<RegionRenderer>(context);
    const auto source = fixture();
    // Inside the image, magnified; and reaching past its top-left corner.
    expectReference("loupe-inside", bake(36, 36, [&](auto& t) { loupe->renderRegion(t, source, {0.3, 0.2, 0.25, 0.3}); }));
    expectReference("loupe-past-corner", bake(36, 36, [&](auto& t) { loupe->renderRegion(t, source, {-0.1, -0.15, 0.3, 0.4}); }));
}

TEST_F(PassReferencesTest, MeshWarp) {
    const auto source = fixture();
    {
        auto mesh = std::make_shared<ReshapeRenderer>(context);
        mesh->configureGrid(kWidth, kHeight, kWidth, kHeight);
        mesh->updateGrid(30, 20, 42, 26, 14);
        // This drag starts at 42, 26, where the previous one ended, so the edits build on each
        // other.
        mesh->updateGrid(42, 26, 36, 35, 10);
        mesh->updateGrid(10, 40, 2, 44, 12);  // against the corner
        expectReference("mesh", bake(kWidth, kHeight, [&](auto& t) { mesh->renderToTexture(t, source); }));
    }
    {
        // A target of other proportions: the grid is fitted into it, with clear bands.
        auto mesh = std::make_shared<ReshapeRenderer>(context);
        // A 67 × 45 grid fitted into 50 × 50 fills the width and is about 33.6 high, leaving bands
        // above and below.
        mesh->configureGrid(kWidth, kHeight, 50, 50);
        mesh->updateGrid(33, 22, 25, 30, 15);
        expectReference("mesh-fitted", bake(50, 50, [&](auto& t) { mesh->renderToTexture(t, source); }));
    }
}

}  // namespace
