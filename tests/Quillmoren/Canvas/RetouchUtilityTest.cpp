/*
 * Tests the three RetouchUtility helpers against hand-worked results. smoothPath turns a run of
 * points into path elements, and makeStrokeMask renders a stroke as an 8-bit grey mask.
 * blendWithMask mixes an effect into a photo inside the mask by an opacity and logs that opacity
 * through the harness fixture.
 */
#include "Quillmoren/Canvas/Retouch/RetouchUtility.h"

#include <gtest/gtest.h>

#include "RetouchTestSupport.h"
#include "platform/ci/Image.h"
#include "platform/testing/Harness.h"

namespace {

using quillmoren::RetouchUtility;
using Type = cg::PathElementType;
using RetouchUtilityTest = qmtest::HarnessTest;

TEST(RetouchSmoothPath, BuildsOneSubpathPerSegment) {
    const std::vector<cg::Point> p = {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 20}};
    // Smooths only the first `count` points of p.
    auto elements = [&](std::size_t count) {
        return RetouchUtility::smoothPath(std::vector<cg::Point>(p.begin(), p.begin() + static_cast<long>(count)))
            .elements();
    };
    // Fewer than two points give an empty path.
    EXPECT_TRUE(elements(0).empty());
    EXPECT_TRUE(elements(1).empty());
    using E = cg::PathElement;
    EXPECT_EQ(elements(2), (std::vector<E>{{Type::moveToPoint, {p[0]}}, {Type::addLineToPoint, {p[1]}}}));
    // Three points give one quadratic curve with the middle point as its control.
    EXPECT_EQ(elements(3), (std::vector<E>{{Type::moveToPoint, {p[0]}}, {Type::addQuadCurveToPoint, {p[1], p[2]}}}));
    EXPECT_EQ(elements(4),
              (std::vector<E>{{Type::moveToPoint, {p[0]}}, {Type::addCurveToPoint, {p[1], p[2], p[3]}}}));
    // Five points: a cubic ending midway between points 3 and 5, then a line
    // to point 5 in a subpath of its own.
    const cg::Point middle{30, 15};
    // middle is the midpoint of p[2] (20, 10) and p[4] (40, 20): (30, 15).
    EXPECT_EQ(elements(5), (std::vector<E>{{Type::moveToPoint, {p[0]}},
                                           {Type::addCurveToPoint, {p[1], p[2], middle}},
                                           {Type::moveToPoint, {middle}},
                                           {Type::addLineToPoint, {p[4]}}}));
}

TEST(RetouchStrokeMask, WhiteOnTheStrokeBlackElsewhere) {
    cg::Path stroke;
    stroke.move({10, 5});
    stroke.addLine({30, 5});
    // The size 40.9 × 20.2 is cut down to 40 × 20 pixels; the stroke is 4 wide around y = 5.
    const auto mask = RetouchUtility::makeStrokeMask(stroke, 4, {40.9, 20.2});
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width(), 40u);  // truncated
    EXPECT_EQ(mask->height(), 20u);
    EXPECT_EQ(mask->bitsPerPixel(), 8u);
    EXPECT_EQ(mask->alphaInfo(), cg::ImageAlphaInfo::none);
    EXPECT_EQ(qmtest::pixel(*mask, 20, 5), QColor(Qt::white));  // top-down, as the path lies
    // x = 9 lies left of the start at 10, inside the round cap of radius 2.
    EXPECT_EQ(qmtest::pixel(*mask, 9, 5), QColor(Qt::white));   // the round cap
    // Row 14 is well below the band, which covers rows 3 to 7.
    EXPECT_EQ(qmtest::pixel(*mask, 20, 14), QColor(Qt::black));
    EXPECT_EQ(qmtest::pixel(*mask, 35, 5), QColor(Qt::black));

    cg::Path outside;
    outside.move({100, 100});
    outside.addLine({200, 100});
    // A stroke that misses the bitmap still gives a mask, all black.
    const auto black = RetouchUtility::makeStrokeMask(outside, 4, {40, 20});
    ASSERT_TRUE(black);
    for (std::uint8_t v : black->data()) ASSERT_EQ(v, 0);
    // A width that truncates to 0, or a NaN width, gives no mask at all.
    EXPECT_FALSE(RetouchUtility::makeStrokeMask(stroke, 4, {0.5, 20}));
    EXPECT_FALSE(RetouchUtility::makeStrokeMask(stroke, 4, {std::nan(""), 20}));
}

TEST_F(RetouchUtilityTest, BlendWithMaskLightensThePhotoByTheOpacityInsideTheMask) {
    // Photo P and effect E over two columns, the mask white over the left one.
    const auto photo = ci::Image::make(qmtest::solid(2, 1, 100, 150, 200));
    const auto effect = ci::Image::make(qmtest::solid(2, 1, 200, 100, 250));
    std::vector<std::uint8_t> maskBytes = {255, 0};
    // A 2 × 1 grey mask, one byte per pixel: white over the left column, black over the right.
    const auto mask = ci::Image::make(cg::Image::make(2, 1, 8, 8, 2, cg::ColorSpace::deviceGray(), 0, maskBytes));
    struct Case {
        double opacity;
        const char* line;
        QColor inside;
    };
    // Worked for 0.5: red 100 + 0.5 × (200 − 100) = 150; green stays 150 because E is darker; blue
    // 200 + 0.5 × 50 = 225.
    const Case cases[] = {
        {0.0, "blend opacity = 0.0", QColor(100, 150, 200)},  // the photo
        {0.5, "blend opacity = 0.5", QColor(150, 150, 225)},  // P + 0.5 × max(0, E − P)
        {1.0, "blend opacity = 1.0", QColor(200, 150, 250)},  // the lighter of the two
    };
    for (const Case& c : cases) {
        harness.clearLines();
        const auto result = RetouchUtility::blendWithMask(photo, effect, mask, c.opacity);
        ASSERT_TRUE(result);
        EXPECT_EQ(harness.lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(result->width(), 2u);
        EXPECT_TRUE(qmtest::near(qmtest::pixel(*result, 0, 0), c.inside, 1)) << c.opacity;
        // Outside the mask the photo is unchanged at every opacity.
        EXPECT_EQ(qmtest::pixel(*result, 1, 0), QColor(100, 150, 200)) << c.opacity;  // outside the mask
    }
    // A missing effect gives no result.
    EXPECT_FALSE(RetouchUtility::blendWithMask(photo, nullptr, mask, 1));
}

}  // namespace
