/*
 * Tests TextureRendererNew on the harness device. They cover drawing a texture into a layer's
 * drawable with aspect-fit or stretch, copying one texture into another with and without a
 * vertical flip, how translucent colour comes out, and what happens when the fragment function is
 * hidden from the library. Each test builds textures through the fixture helpers, renders, and
 * reads back single pixels or whole byte arrays. The destructor clears the shared system device's
 * hidden-function list, so a test that hides a function does not carry that into later tests.
 */
#include <gtest/gtest.h>

#include <random>

#include "Quillmoren/Canvas/Renderers/TextureRendererNew.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Textures.h"

namespace {

using quillmoren::ContextRenderer;
using quillmoren::TextureFitMode;
using quillmoren::TextureRendererNew;

class TextureRendererTest : public qmtest::HarnessTest {
protected:
    ~TextureRendererTest() override { mtl::Device::systemDefault()->setHiddenFunctionNamesForTesting({}); }

    std::shared_ptr<mtl::Texture> texture(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& bgra = {}) {
        // An empty byte vector passes null, leaving the texture's first content to makeTexture;
        // otherwise the bytes must hold width × height × 4 values, blue first.
        return qmtest::makeTexture(*mtl::Device::systemDefault(), width, height, bgra.empty() ? nullptr : bgra.data());
    }

    // Opaque pixels whose blue byte is the row number and green the column.
    static std::vector<std::uint8_t> rowNumbered(std::size_t width, std::size_t height) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                // Each pixel is B = row, G = column, R = 200, A = 255; both wrap past 255, so the
                // numbering only identifies rows and columns in images under 256 pixels.
                bytes.insert(bytes.end(), {static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x), 200, 255});
            }
        }
        return bytes;
    }

    static std::vector<std::uint8_t> pixel(const mtl::Texture& t, std::size_t x, std::size_t y) {
        return qmtest::texturePixel(t, x, y);
    }

    static std::vector<std::uint8_t> bytesOf(const mtl::Texture& t) { return qmtest::textureBytes(t); }

    std::shared_ptr<ca::MetalLayer> layer(double width, double height) {
        return qmtest::metalLayer(mtl::Device::systemDefault(), width, height);
    }

    // Built for bgra8Unorm output and shared by every renderer a test constructs, except where a
    // test makes its own context after hiding a function.
    std::shared_ptr<ContextRenderer> context = std::make_shared<ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
};

// Value of drawable pixels that no pass covered.
const std::vector<std::uint8_t> kClear{0, 0, 0, 0};
// Value of the bands a texture pass leaves around an aspect-fitted image.
const std::vector<std::uint8_t> kBlack{0, 0, 0, 255};

TEST_F(TextureRendererTest, AspectFitLeavesClearBandsAndStretchCoversTheDrawable) {
    TextureRendererNew renderer(context);
    auto metalLayer = layer(100, 100);
    // A 100 × 50 white texture in a 100 × 100 drawable fits at scale 1, so rows 25 to 74 are white
    // and rows 0 to 24 and 75 to 99 stay clear.
    const auto wide = texture(100, 50, std::vector<std::uint8_t>(100 * 50 * 4, 255));

    renderer.drawToDrawable(metalLayer->nextDrawable(), wide, TextureFitMode::aspectFit);
    auto shown = metalLayer->presentedTexture();
    ASSERT_NE(shown, nullptr);
    for (std::size_t y : {0, 24, 75, 99}) EXPECT_EQ(pixel(*shown, 50, y), kClear) << y;
    for (std::size_t y : {25, 50, 74}) EXPECT_EQ(pixel(*shown, 0, y), (std::vector<std::uint8_t>(4, 255))) << y;

    // The next pass rewrites the positions: the full drawable again (the
    // outermost rows blend with the zeros beyond the stretched texture).
    renderer.drawToDrawable(metalLayer->nextDrawable(), wide, TextureFitMode::stretch);
    const auto stretched = bytesOf(*metalLayer->presentedTexture());
    // Every alpha byte must be at least 128, so stretch leaves no uncovered pixel anywhere,
    // including the blended outermost rows.
    for (std::size_t i = 3; i < stretched.size(); i += 4) ASSERT_GE(stretched[i], 128) << "pixel " << i / 4;
    EXPECT_EQ(pixel(*metalLayer->presentedTexture(), 50, 2), (std::vector<std::uint8_t>(4, 255)));
    // One present per drawToDrawable call.
    EXPECT_EQ(metalLayer->presentCount(), 2u);
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(TextureRendererTest, TextureCopiesKeepRowsWithFlipAndTurnThemOverWithout) {
    TextureRendererNew renderer(context);
    const auto source = texture(7, 5, rowNumbered(7, 5));
    auto kept = texture(7, 5), turned = texture(7, 5);
    // With flip the copy must match the source byte for byte (checked below); without it row y of
    // the 7 × 5 target holds the source's row 4 − y.
    EXPECT_TRUE(renderer.renderToTexture(kept, source, true));
    EXPECT_TRUE(renderer.renderToTexture(turned, source, false));
    EXPECT_EQ(bytesOf(*kept), rowNumbered(7, 5));
    for (std::size_t y = 0; y < 5; ++y) EXPECT_EQ(pixel(*turned, 3, y)[0], 4 - y);

    // Into a square target the bands are opaque black.
    auto square = texture(7, 7);
    // A 7 × 5 image fitted into 7 × 7 keeps its size and sits in rows 1 to 5, so rows 0 and 6 are
    // bands.
    renderer.renderToTexture(square, source, true);
    EXPECT_EQ(pixel(*square, 3, 0), kBlack);
    EXPECT_EQ(pixel(*square, 3, 6), kBlack);
    EXPECT_EQ(pixel(*square, 3, 3)[3], 255);
}

TEST_F(TextureRendererTest, TranslucentPixelsComeOutMultipliedByTheirAlpha) {
    TextureRendererNew renderer(context);
    // Red at alpha 0.2.
    const auto source = texture(1, 1, {0, 0, 255, 51});
    auto target = texture(1, 1);
    renderer.renderToTexture(target, source, true);
    // The red byte comes out as 255 × 51 / 255 = 51.
    EXPECT_EQ(pixel(*target, 0, 0), (std::vector<std::uint8_t>{0, 0, 51, 214}));
    auto metalLayer = layer(1, 1);
    renderer.drawToDrawable(metalLayer->nextDrawable(), source, TextureFitMode::stretch);
    // In the drawable the alpha is multiplied as well: 51 × 51 / 255 ≈ 10.
    EXPECT_EQ(pixel(*metalLayer->presentedTexture(), 0, 0), (std::vector<std::uint8_t>{0, 0, 51, 10}));
}

TEST_F(TextureRendererTest, WithoutItsFunctionsItDrawsNothingSilentlyAndReturnsTheDrawable) {
    // Set before the context is made, so the renderer built on that context cannot build its
    // pipeline.
    mtl::Device::systemDefault()->setHiddenFunctionNamesForTesting({"texture_fragment"});
    auto hiddenContext = std::make_shared<ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
    TextureRendererNew renderer(hiddenContext);
    EXPECT_EQ(renderer.pipelineState, nullptr);

    auto metalLayer = layer(4, 4);
    const auto source = texture(4, 4, rowNumbered(4, 4));
    // None of the five draws presents anything.
    for (int i = 0; i < 5; ++i) renderer.drawToDrawable(metalLayer->nextDrawable(), source, TextureFitMode::aspectFit);
    EXPECT_EQ(metalLayer->presentCount(), 0u);
    // Every drawable went back to the pool.
    auto a = metalLayer->nextDrawable(), b = metalLayer->nextDrawable(), c = metalLayer->nextDrawable();
    // The layer still hands out three drawables, so the skipped draws did not keep theirs.
    EXPECT_TRUE(a && b && c);

    auto target = texture(4, 4, std::vector<std::uint8_t>(64, 9));
    // The copy reports failure and leaves all 64 bytes of the target at 9.
    EXPECT_FALSE(renderer.renderToTexture(target, source, true));
    EXPECT_EQ(bytesOf(*target), std::vector<std::uint8_t>(64, 9));
    EXPECT_TRUE(harness.lines().empty());
}

}  // namespace
