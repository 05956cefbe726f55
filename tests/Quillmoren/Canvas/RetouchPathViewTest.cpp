/*
 * Tests how RetouchPathView paints its stroked band into its layer's contents. The view draws at
 * the screen's scale, draws nothing without a colour or a path, and marks itself for display only
 * from three setters. A blur radius becomes a box size that is written to the harness log, and a
 * box the convolution refuses logs "error". Most tests let the display run through
 * `harness.runUntilIdle()`. The last test compares the view's bitmap, byte by byte, with one made
 * by stroking and blurring the whole view.
 */
#include "Quillmoren/Canvas/Retouch/RetouchPathView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Quillmoren/Canvas/Retouch/RetouchUtility.h"
#include "RetouchTestSupport.h"
#include "platform/testing/Harness.h"
#include "platform/ui/ArchiveGeometry.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/vimage/Convolution.h"

namespace {

using quillmoren::RetouchPathView;
using RetouchPathViewTest = qmtest::HarnessTest;

// A horizontal stroke across the middle of a 20 × 10 point view.
cg::Path middleLine() {
    // The line lies on y = 5 points, the vertical middle of the 10 point view, which is pixel row
    // 15 at the scale of 3 that the tests expect.
    cg::Path path;
    path.move({4, 5});
    path.addLine({16, 5});
    return path;
}

std::shared_ptr<RetouchPathView> bandView() {
    // A width of 4 puts the band from y = 3 to y = 7 points, pixel rows 9 to 20. An alpha of 0.7
    // is 0.7 × 255 = 178.5, so about 179 in a byte.
    auto view = std::make_shared<RetouchPathView>(cg::Rect(0, 0, 20, 10));
    view->setStrokeColor(ui::Color::red().withAlphaComponent(0.7));
    view->setLineWidth(4);
    view->setPath(middleLine());
    return view;
}

// Takes pixel coordinates counted from the top, not points. It dereferences the contents, so the
// view must already have drawn.
int alphaAt(const ui::View& view, int x, int y) { return qmtest::pixel(*view.layer()->contents(), x, y).alpha(); }

// A view with no contents counts as clear, the same as one that drew a transparent bitmap, so both
// kinds of "nothing drawn" pass.
bool allClear(const ui::View& view) {
    const auto& contents = view.layer()->contents();
    if (!contents) return true;
    const QImage image = cg::toQImage(*contents);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

TEST_F(RetouchPathViewTest, DrawsTheBandSharpAtTheScreensScale) {
    auto view = bandView();
    harness.runUntilIdle();
    ASSERT_TRUE(view->layer()->contents());
    // 20 points × scale 3 = 60 pixels.
    EXPECT_EQ(view->layer()->contents()->width(), 60u);
    // The band 4 points (12 pixels) wide around y = 5 points, upright.
    const QColor on = qmtest::pixel(*view->layer()->contents(), 30, 15);
    EXPECT_EQ(on.red(), 255);
    EXPECT_NEAR(on.alpha(), 179, 1);  // alpha 0.7
    // Row 22 lies below the band's last row, 20, and row 8 lies above its first row, 9.
    EXPECT_EQ(alphaAt(*view, 30, 22), 0);
    EXPECT_EQ(alphaAt(*view, 30, 8), 0);
    // Pixel x = 11 is about 3.7 points, left of the stroke's start at 4 points but inside the
    // cap's radius of 2.
    EXPECT_GT(alphaAt(*view, 11, 15), 0);  // the round cap left of x = 4 points
    // No blur radius was set, so no box size is logged.
    EXPECT_TRUE(harness.lines().empty());
    EXPECT_EQ(view->backgroundColor(), ui::Color::clear());
}

TEST_F(RetouchPathViewTest, DrawsNothingWithoutAColourOrAPath) {
    auto noColour = bandView();
    noColour->setStrokeColor(std::nullopt);
    auto noPath = bandView();
    noPath->setPath(std::nullopt);
    // Had drawing reached the blur, this radius would have logged a box size; the check of the log
    // at the end proves it stopped first.
    noPath->blurRadius = 9;
    harness.runUntilIdle();
    EXPECT_TRUE(allClear(*noColour));
    EXPECT_TRUE(allClear(*noPath));
    EXPECT_TRUE(harness.lines().empty());  // no blur was tried
}

TEST_F(RetouchPathViewTest, OnlyColourWidthAndPathAskForARedraw) {
    auto view = bandView();
    harness.runUntilIdle();
    // These are plain fields, so setting them requests no redraw. They show only when one of the
    // setters below, or something else, causes a redraw.
    view->blurRadius = 3;
    view->fillColor = ui::Color::blue();
    view->lineCap = ca::LineCap::butt;
    view->lineJoin = ca::LineJoin::bevel;
    EXPECT_FALSE(view->needsDisplay());
    view->setLineWidth(2);
    EXPECT_TRUE(view->needsDisplay());
    harness.runUntilIdle();
    // The path is equal to the current one, yet the view is still marked for display.
    view->setPath(middleLine());
    EXPECT_TRUE(view->needsDisplay());
    harness.runUntilIdle();
    view->setStrokeColor(ui::Color::green());
    EXPECT_TRUE(view->needsDisplay());
}

TEST_F(RetouchPathViewTest, BlursWithAnOddBoxAndSaysItsSize) {
    struct Case {
        double radius;
        const char* line;
        bool soft;  // whether the band spreads beyond its sharp edge
    };
    // Each radius is paired with the box size the view must log. A box of 1 leaves the band
    // unblurred, so row 8 stays clear.
    const Case cases[] = {{9.0, "boxSize = 9", true}, {4.5, "boxSize = 3", true}, {1.8, "boxSize = 1", false}};
    for (const Case& c : cases) {
        // Each case must see only its own log line.
        harness.clearLines();
        auto view = bandView();
        view->blurRadius = c.radius;
        harness.runUntilIdle();
        EXPECT_EQ(harness.lines(), std::vector<std::string>{c.line});
        // The sharp band ends at y = 3 points (pixel row 9): a row above it
        // gets colour only from a blur.
        EXPECT_EQ(alphaAt(*view, 30, 8) > 0, c.soft) << c.radius;
        // The band's centre keeps some colour whatever the blur.
        EXPECT_GT(alphaAt(*view, 30, 15), 0);
    }
}

TEST_F(RetouchPathViewTest, AFailedBlurSaysErrorAndDrawsNothing) {
    // A radius below 1 gives a box of 0, which the convolution refuses.
    auto view = bandView();
    // This radius logs a box of 0 and then "error", and leaves the view clear.
    view->blurRadius = 0.5;
    harness.runUntilIdle();
    EXPECT_EQ(harness.lines(), (std::vector<std::string>{"boxSize = 0", "error"}));
    EXPECT_TRUE(allClear(*view));
}

TEST_F(RetouchPathViewTest, BuiltFromAnArchiveItIsSetUpAsWithAFrame) {
    ns::Coder coder;
    // Only the frame is encoded; every other property must take its default.
    ui::encode(coder, cg::Rect(5, 6, 70, 80), "frame");
    auto view = std::make_shared<RetouchPathView>(coder);
    EXPECT_EQ(view->frame(), cg::Rect(5, 6, 70, 80));
    EXPECT_FALSE(view->strokeColor());
    EXPECT_FALSE(view->path());
    EXPECT_EQ(view->lineWidth(), 0);
    EXPECT_EQ(view->blurRadius, 0);
    EXPECT_EQ(view->lineCap, ca::LineCap::round);
    EXPECT_EQ(view->lineJoin, ca::LineJoin::round);
    EXPECT_EQ(view->backgroundColor(), ui::Color::clear());
}

// A death test runs outside the fixture, so the block builds its own Harness. 5e9 is beyond the
// 32-bit unsigned range of about 4.29e9, and the run must end with a message matching "Fatal
// error".
TEST(RetouchPathViewDeathTest, ABlurRadiusBeyondThirtyTwoBitsStopsTheProgram) {
    EXPECT_DEATH(
        {
            qmtest::Harness harness;
            auto view = bandView();
            view->blurRadius = 5e9;
            view->displayIfNeeded();
        },
        "Fatal error");
}

}  // namespace

namespace {

// The band as the view draws it, worked the plain way: the whole path stroked
// into a bitmap of the whole view, the whole bitmap box-blurred.
std::shared_ptr<const cg::Image> plainBand(const RetouchPathView& view, std::uint32_t box) {
    // Scale 3 and a non-opaque context match the view's own contents, so the two bitmaps share a
    // layout.
    ui::graphicsBeginImageContext(view.bounds().size, false, 3);
    const auto context = ui::graphicsGetCurrentContext();
    double r, g, b, a;
    // Dereferences the colour and the path, so both must be set on the view.
    view.strokeColor()->getRed(r, g, b, a);
    context->setLineWidth(view.lineWidth());
    context->setStrokeColor({r, g, b, a});
    // Round caps and joins match the view's defaults.
    context->setLineCap(cg::LineCap::round);
    context->setLineJoin(cg::LineJoin::round);
    context->addPath(*view.path());
    context->strokePath();
    const auto band = context->makeImage();
    ui::graphicsEndImageContext();
    std::vector<std::uint8_t> blurred(band->data().size());
    // The vImage buffer type takes a non-const pointer; the band is only the source of the
    // convolution.
    const vimage::Buffer from{const_cast<std::uint8_t*>(band->data().data()), band->height(), band->width(),
                              band->bytesPerRow()};
    const vimage::Buffer to{blurred.data(), band->height(), band->width(), band->bytesPerRow()};
    // A box of the same size in both directions. edgeExtend repeats border pixels for samples
    // beyond the bitmap, which decides the result where the edge stroke leaves the view.
    vimage::boxConvolveARGB8888(from, to, nullptr, 0, 0, box, box, nullptr, vimage::edgeExtend);
    // Reuses the band's row length and bitmap info so that largestDifference compares like with
    // like.
    return cg::Image::make(band->width(), band->height(), 8, 32, band->bytesPerRow(), cg::ColorSpace::deviceRGB(),
                           band->bitmapInfo(), std::move(blurred));
}

// The largest difference of any byte of two bitmaps of one layout.
int largestDifference(const cg::Image& a, const cg::Image& b) {
    // 256 is above any byte difference (0 to 255), so different layouts always fail the test's
    // bound of 1.
    if (a.width() != b.width() || a.height() != b.height() || a.bytesPerRow() != b.bytesPerRow()) return 256;
    int largest = 0;
    // The bytes are promoted to int before subtracting, so a negative difference does not wrap.
    for (std::size_t i = 0; i < a.data().size(); ++i) largest = std::max(largest, std::abs(a.data()[i] - b.data()[i]));
    return largest;
}

TEST_F(RetouchPathViewTest, TheBandMatchesTheWholeViewStrokedAndBlurred) {
    // Smoothed strokes of many segments: one in the middle, one running off
    // the view's left and bottom edges, where the blur repeats the edge.
    std::vector<cg::Point> middle, edge;
    // The middle curve runs x from 30 to 148 and y within 60 ± 25, inside the 200 × 140 view. The
    // edge curve starts at x = −10 and at y = 140 on the bottom edge.
    for (int i = 0; i < 60; ++i) {
        middle.push_back({30 + 2.0 * i, 60 + 25 * std::sin(i / 9.0)});
        edge.push_back({-10 + 1.5 * i, 130 - 0.8 * i + 10 * std::cos(i / 5.0)});
    }
    struct Case {
        std::vector<cg::Point> points;
        double radius;
        std::uint32_t box;
    };
    // The radius and box pairs are the ones logged in BlursWithAnOddBoxAndSaysItsSize.
    for (const Case& c : {Case{middle, 9, 9}, Case{edge, 9, 9}, Case{middle, 1.8, 1}, Case{edge, 4.5, 3}}) {
        auto view = std::make_shared<RetouchPathView>(cg::Rect(0, 0, 200, 140));
        view->setStrokeColor(ui::Color(0.4, 0.88, 1, 0.7));
        view->setLineWidth(13.5);
        view->blurRadius = c.radius;
        view->setPath(quillmoren::RetouchUtility::smoothPath(c.points));
        view->displayIfNeeded();
        // Every byte may differ from the reference by one level at most.
        EXPECT_LE(largestDifference(*view->layer()->contents(), *plainBand(*view, c.box)), 1) << c.radius;
    }
}

}  // namespace
