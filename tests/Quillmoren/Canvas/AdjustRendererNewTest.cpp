/*
 * Tests the adjustment renderer by drawing known pixels into textures and reading them back.
 * AdjustValues is given as brightness, contrast, saturation, shadows and highlights, in that
 * order, and `{}` is the resting set that changes nothing. renderToTexture fits and centres the
 * source into the target over opaque black, and keeps rows when flip is true or reverses them when
 * it is false. drawToDrawable shows the same adjustment on a layer between transparent bands.
 * Without the fragment function no pipeline is built: nothing is drawn or presented, and nothing
 * is logged.
 */
#include "Quillmoren/Canvas/Renderers/AdjustRendererNew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/Quillmoren/Canvas/PixelFixture.h"

namespace {

using Image = qmtest::PixelImage;
using qmtest::Pixel;
using quillmoren::AdjustRendererNew;
using quillmoren::AdjustValues;

class AdjustRendererNewTest : public qmtest::RendererTest {
protected:
    // The target matches the source's size, so pixels compare one to one unless a test builds a
    // differently shaped target itself.
    Image adjust(const Image& image, const AdjustValues& values, bool flip = true) {
        const auto target = makeTexture(image.width, image.height);
        renderer->renderToTexture(target, makeTexture(image), values, flip);
        return read(*target);
    }

    // Grey levels 0 ... 255, one per pixel.
    static Image greyRamp() {
        Image image(256, 1);
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            image.at(static_cast<std::size_t>(i), 0) = {v, v, v, 255};
        }
        return image;
    }

    std::shared_ptr<AdjustRendererNew> renderer = std::make_shared<AdjustRendererNew>(context);
};

TEST_F(AdjustRendererNewTest, RestingValuesChangeNothing) {
    const Image image = qmtest::noise(31, 17);
    EXPECT_EQ(adjust(image, {}), image);
    // With flip false the output is the input with its rows reversed.
    EXPECT_EQ(adjust(image, {}, false), qmtest::flipped(image));

    // A source of another aspect is fitted and centred over opaque black.
    const Image wide = qmtest::noise(8, 4);
    const auto target = makeTexture(8, 8);
    renderer->renderToTexture(target, makeTexture(wide), {}, true);
    const Image out = read(*target);
    for (std::size_t x = 0; x < 8; ++x) {
        for (std::size_t row : {0u, 1u, 6u, 7u}) EXPECT_EQ(out.at(x, row), (Pixel{0, 0, 0, 255}));
        for (std::size_t row = 2; row < 6; ++row) EXPECT_EQ(out.at(x, row), wide.at(x, row - 2));
    }
}

TEST_F(AdjustRendererNewTest, EachSliderMovesItsOwnTones) {
    struct Case {
        const char* slider;
        AdjustValues values;
        // For each slider, the change `out.g − level` must fall within lowest..highest. Brightness
        // leaves 0 and 255 fixed. Contrast pivots near 128. Saturation leaves greys alone. Shadows
        // move 50 but not 220, and highlights move 200 but not 35.
        int level, lowest, highest;  // the grey level and the range of its change
    } cases[] = {
        {"brightness up", {1.1, 1, 1, 0, 0}, 128, 10, 30},
        {"brightness up", {1.1, 1, 1, 0, 0}, 0, 0, 0},
        {"brightness up", {1.1, 1, 1, 0, 0}, 255, 0, 0},
        {"brightness down", {0.9, 1, 1, 0, 0}, 128, -30, -10},
        {"contrast up", {1, 1.5, 1, 0, 0}, 64, -40, -10},
        {"contrast up", {1, 1.5, 1, 0, 0}, 192, 10, 40},
        {"contrast up", {1, 1.5, 1, 0, 0}, 128, 0, 1},
        {"contrast down", {1, 0.5, 1, 0, 0}, 64, 10, 40},
        {"contrast down", {1, 0.5, 1, 0, 0}, 192, -40, -10},
        {"saturation", {1, 1, 0, 0, 0}, 100, 0, 0},
        {"saturation", {1, 1, 2, 0, 0}, 100, 0, 0},
        {"shadows up", {1, 1, 1, 0.5, 0}, 50, 20, 60},
        {"shadows up", {1, 1, 1, 0.5, 0}, 0, 0, 0},
        {"shadows up", {1, 1, 1, 0.5, 0}, 220, 0, 0},
        {"shadows down", {1, 1, 1, -0.5, 0}, 50, -30, -8},
        {"shadows down", {1, 1, 1, -0.5, 0}, 220, 0, 0},
        {"highlights up", {1, 1, 1, 0, 0.5}, 200, 8, 30},
        {"highlights up", {1, 1, 1, 0, 0.5}, 255, 0, 0},
        {"highlights up", {1, 1, 1, 0, 0.5}, 35, 0, 0},
        {"highlights down", {1, 1, 1, 0, -0.5}, 200, -60, -20},
        {"highlights down", {1, 1, 1, 0, -0.5}, 35, 0, 0},
    };
    const Image ramp = greyRamp();
    for (const auto& c : cases) {
        const Pixel out = adjust(ramp, c.values).at(static_cast<std::size_t>(c.level), 0);
        const int change = out.g - c.level;
        EXPECT_TRUE(change >= c.lowest && change <= c.highest)
            << c.slider << ": grey " << c.level << " became " << int(out.g);
        // Whatever the slider, a grey must stay grey.
        EXPECT_TRUE(out.r == out.g && out.g == out.b) << c.slider << ": grey " << c.level << " became " << out;
    }
}

TEST_F(AdjustRendererNewTest, SaturationMovesColoursAboutTheirLumaAndTonesKeepTheHue) {
    Image colours(3, 1);
    // Pixel's initialiser order is blue, green, red, alpha, so this pixel has red 120.
    colours.at(0, 0) = {30, 60, 120, 255};   // brownish orange (B, G, R)
    colours.at(1, 0) = {200, 120, 40, 255};  // blue
    colours.at(2, 0) = {20, 230, 240, 255};  // a nearly full yellow
    auto spread = [](const Pixel& p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); };

    const Image grey = adjust(colours, {1, 1, 0, 0, 0});
    const Image vivid = adjust(colours, {1, 1, 2, 0, 0});
    for (std::size_t i = 0; i < 3; ++i) {
        const Pixel& in = colours.at(i, 0);
        EXPECT_LE(spread(grey.at(i, 0)), 1) << grey.at(i, 0);
        // Rec. 709 luma weights. At saturation 0 every colour must collapse to a grey within one
        // level of its luma.
        const double luma = 0.2126 * in.r + 0.7152 * in.g + 0.0722 * in.b;
        EXPECT_NEAR(grey.at(i, 0).g, luma, 1.0);
        EXPECT_GE(spread(vivid.at(i, 0)), spread(in)) << vivid.at(i, 0);
        // The channels keep their order (no hue turned by clipping).
        const Pixel& v = vivid.at(i, 0);
        // Raising saturation must not swap any two channels, which would change the hue.
        EXPECT_EQ(in.r > in.g, v.r > v.g);
        EXPECT_EQ(in.g > in.b, v.g > v.b);
    }
    // The dark orange must widen by more than 40 levels, so the increase is real and not just
    // rounding.
    EXPECT_GT(spread(vivid.at(0, 0)), spread(colours.at(0, 0)) + 40);

    // Shadows and highlights scale a colour as a whole: its channel ratios stay.
    Image warm(2, 1);
    warm.at(0, 0) = {30, 60, 120, 255};    // dark: r/g = 2, g/b = 2
    warm.at(1, 0) = {100, 200, 250, 255};  // bright: r/g = 1.25, g/b = 2
    struct Case {
        std::size_t pixel;
        AdjustValues values;
        double redToGreen;
    } cases[] = {{0, {1, 1, 1, 0.5, 0}, 2.0}, {0, {1, 1, 1, -0.5, 0}, 2.0}, {1, {1, 1, 1, 0, -0.5}, 1.25}};
    for (const auto& c : cases) {
        const Pixel p = adjust(warm, c.values).at(c.pixel, 0);
        EXPECT_NE(p, warm.at(c.pixel, 0));
        EXPECT_NEAR(double(p.r) / p.g, c.redToGreen, 0.06) << p;
        EXPECT_NEAR(double(p.g) / p.b, 2.0, 0.12) << p;
    }
}

TEST_F(AdjustRendererNewTest, EveryCombinationOfSliderEndsKeepsTonesInOrder) {
    const Image ramp = greyRamp();
    // Two ends for each of the five values give 32 runs. In every run the ramp must stay
    // non-decreasing, and the step at mid-grey must be under 4 levels.
    const double brightness[] = {0.9, 1.1}, contrast[] = {0.5, 1.5}, saturation[] = {0, 2}, tones[] = {-0.5, 0.5};
    for (double b : brightness) {
        for (double c : contrast) {
            for (double s : saturation) {
                for (double sh : tones) {
                    for (double hl : tones) {
                        const Image out = adjust(ramp, {b, c, s, sh, hl});
                        for (std::size_t i = 1; i < 256; ++i) {
                            ASSERT_GE(out.at(i, 0).g, out.at(i - 1, 0).g)
                                << "grey " << i << " with " << b << ", " << c << ", " << s << ", " << sh << ", " << hl;
                        }
                        EXPECT_LT(out.at(128, 0).g - out.at(127, 0).g, 4);
                    }
                }
            }
        }
    }
}

TEST_F(AdjustRendererNewTest, ThePreviewIsTheSameAdjustmentFittedIntoTheDrawable) {
    auto layer = std::make_shared<ca::MetalLayer>();
    layer->setDevice(device);
    layer->setBounds({0, 0, 16, 16});
    const Image wide = qmtest::noise(16, 8);
    const AdjustValues values{1.05, 1.3, 1.4, 0.2, -0.3};
    // A 16 × 8 source on a 16 × 16 layer occupies rows 4 to 11. Unlike a bake, the bands here are
    // transparent (all-zero pixels).
    renderer->drawToDrawable(layer->nextDrawable(), makeTexture(wide), values);
    ASSERT_EQ(layer->presentCount(), 1u);
    const Image shown = read(*layer->presentedTexture());
    // Shown upright (rows reversed) between transparent bands, with the
    // colours of a bake.
    const Image baked = qmtest::flipped(adjust(wide, values));
    for (std::size_t x = 0; x < 16; ++x) {
        for (std::size_t row : {0u, 3u, 12u, 15u}) EXPECT_EQ(shown.at(x, row), Pixel{});
        for (std::size_t row = 4; row < 12; ++row) ASSERT_EQ(shown.at(x, row), baked.at(x, row - 4));
    }

    // Without the fragment function nothing new is presented.
    auto without = std::make_shared<AdjustRendererNew>(contextWithout({"adjust_fragment"}));
    without->drawToDrawable(layer->nextDrawable(), makeTexture(wide), values);
    EXPECT_EQ(layer->presentCount(), 1u);
}

TEST_F(AdjustRendererNewTest, AMissingFunctionLeavesTheTargetAsItWas) {
    const Image before = qmtest::noise(12, 8, 3);
    auto without = std::make_shared<AdjustRendererNew>(contextWithout({"adjust_fragment"}));
    EXPECT_EQ(without->pipelineState, nullptr);
    const auto target = makeTexture(before);
    // renderToTexture reports false and leaves the target holding the earlier noise (seed 3). It
    // writes no console line either.
    EXPECT_FALSE(
        without->renderToTexture(target, makeTexture(qmtest::noise(12, 8)), {1.1, 1.2, 1.3, 0.2, 0.1}, true));
    EXPECT_EQ(read(*target), before);
    EXPECT_TRUE(harness.lines().empty());
}

}  // namespace
