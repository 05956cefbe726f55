/*
 * Tests CropView: fitting the photo into the image area, placing fixed-ratio rectangles on the
 * grid, pinching below zoom 1, cutting the bitmap under the grid, and the shade drawn outside the
 * rectangle. Most tests go through CropViewFixture helpers: showPortrait and show put up a photo,
 * choose picks a format, grid and scrollView reach the subviews, and fingers drive touches. Tiled
 * bitmaps, read back with tileAt and holdsPixelsOf, show which part of the source a cut holds.
 * Layout happens on a later turn of the main queue, so tests run the harness after changing
 * frames. The last test checks that CropView and GridView abort when built from a coder.
 */
#include "Quillmoren/App/CropView.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "CropTesting.h"
#include "Quillmoren/Canvas/Shared/ImageHelpers.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/Screen.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using CropViewTest = CropViewFixture;

// Used only as a SCOPED_TRACE label, in the form "x,y wxh".
std::string describe(const cg::Rect& r) {
    return std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + " " + std::to_string(r.size.width) +
           "x" + std::to_string(r.size.height);
}

TEST_F(CropViewTest, FitsThePhotoAtItsFirstLayoutWithAnImageAndASizeAndAgainAtANewSize) {
    struct Case {
        cg::Size photo;
        cg::Rect area;
        cg::Rect areaAt390x700;
    };
    // The area is the photo fitted into the frame inset 10 points on each side, then centred. At
    // 390 × 700 the 3000 × 4000 photo fills the width of 370, so it is 370 × 4 / 3 = 1480 / 3
    // tall, with y = (700 − 1480 / 3) / 2 = 310 / 3. The 1000 × 3000 photo fills the height of
    // 680, so it is 680 / 3 wide, with x = (390 − 680 / 3) / 2 = 245 / 3.
    for (const Case& c : {Case{{3000, 4000}, portraitArea, {10, 310.0 / 3, 370, 1480.0 / 3}},
                          Case{{1000, 3000}, tallArea, {245.0 / 3, 10, 680.0 / 3, 680}}}) {
        SCOPED_TRACE(describe({{0, 0}, c.photo}));
        auto view = CropView::make();
        window->addSubview(view);

        // Without an image nothing shows; without a size nothing is fitted.
        view->layoutIfNeeded();
        // With no image, the scroll view and grid stay hidden even after a layout pass.
        EXPECT_TRUE(view->scrollView->isHidden());
        EXPECT_TRUE(view->gridView->isHidden());
        view->setImage(tiledPhoto(c.photo));
        // An image alone does not trigger the first layout; the view needs a size as well.
        EXPECT_FALSE(view->didFirstLayout);
        EXPECT_TRUE(view->scrollView->isHidden());

        view->setFrame(cropViewFrame);
        // The fit happens during layout, which runs on the main queue.
        harness.runUntilIdle();
        EXPECT_TRUE(view->didFirstLayout);
        expectNear(view->scrollView->frame(), c.area, twoDecimals);
        expectNear(view->imageView->frame(), {{0, 0}, c.area.size}, twoDecimals);
        expectNear(view->gridView->frame(), c.area, twoDecimals);
        // imageFrame is exactly the scroll view's frame, and the grid starts as the whole area in
        // free-form mode.
        EXPECT_EQ(view->imageFrame(), view->scrollView->frame());
        EXPECT_EQ(view->gridView->draggingMode, DragginMode::freeForm);
        EXPECT_FALSE(view->scrollView->isHidden());
        EXPECT_FALSE(view->imageView->isHidden());
        EXPECT_FALSE(view->gridView->isHidden());

        // A new size fits the photo anew, the grid with it.
        view->setFrame({0, 0, 390, 700});
        harness.runUntilIdle();
        expectNear(view->imageFrame(), c.areaAt390x700, twoDecimals);
        expectNear(view->gridView->frame(), c.areaAt390x700, twoDecimals);
        view->removeFromSuperview();
    }
}

TEST_F(CropViewTest, AFixedFormatPlacesACentredRectangleOfItsRatioAndHidesTheMiddleHandles) {
    showPortrait();
    const double phone = 390.0 / 844.0 * 1480.0 / 3;
    struct Case {
        CropType type;
        cg::Rect expected;
    };
    for (const Case& c : {
             // A wider ratio fills the area's width of 370 and is centred on y 300 (Cover: 370 ×
             // 0.371 ≈ 137.27 tall). A narrower ratio fills the height of 1480 / 3 and is centred
             // on x 195 (2:3 is 1480 / 3 × 2 / 3 = 2960 / 9 ≈ 328.9 wide).
             Case{CropType::aspect_1_1, squareOnPortrait},
             Case{CropType::aspect_cover, {10, 300 - 370 * 0.371 / 2, 370, 370 * 0.371}},
             Case{CropType::aspect_2_3, {195 - 2960.0 / 18, 160.0 / 3, 2960.0 / 9, 1480.0 / 3}},
             Case{CropType::aspect_phone, {195 - phone / 2, 160.0 / 3, phone, 1480.0 / 3}},
         }) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The model posts only when the type changes, so "Free" is chosen first to make each fixed
        // format place its rectangle afresh.
        choose(CropType::aspect_free);
        choose(c.type);
        expectNear(grid().frame(), c.expected, 1e-6);
        EXPECT_EQ(grid().draggingMode, DragginMode::aspectForm);
        EXPECT_TRUE(grid().verticalEdgeLayerTopMiddle->isHidden());
        EXPECT_TRUE(grid().horizontalEdgeLayerRightMiddle->isHidden());
        EXPECT_FALSE(grid().verticalEdgeLayerTopLeft->isHidden());
    }
    // The last case, "Phone", is 390 / 844 × 1480 / 3 ≈ 227.96 wide on the default screen.
    EXPECT_NEAR(grid().frame().size.width, 227.96, twoDecimals);

    // "Phone" reads the screen each time the rectangle is placed.
    ui::Screen::main().setBounds({0, 0, 400, 800});
    choose(CropType::aspect_phone);
    EXPECT_NEAR(grid().frame().size.width / grid().frame().size.height, 0.5, 1e-9);
    ui::Screen::main().setBounds(ui::Screen::defaultBounds());
}

TEST_F(CropViewTest, FreeAfterAFixedFormatAndAZoomKeepsTheRectangleAndTheZoomAndShowsTheMiddleHandles) {
    showPortrait();
    choose(CropType::aspect_1_1);
    scrollView().setZoomScale(2);
    choose(CropType::aspect_free);
    // "Free" neither re-places the square nor resets the zoom of 2.
    EXPECT_EQ(grid().frame(), squareOnPortrait);
    EXPECT_EQ(scrollView().zoomScale(), 2);
    EXPECT_EQ(grid().draggingMode, DragginMode::freeForm);
    for (const auto& bar : {grid().horizontalEdgeLayerLeftMiddle, grid().horizontalEdgeLayerRightMiddle,
                            grid().verticalEdgeLayerTopMiddle, grid().verticalEdgeLayerBottomMiddle})
        EXPECT_FALSE(bar->isHidden());
}

TEST_F(CropViewTest, APinchBelowZoomOneKeepsThePhotoCentredUntilItSpringsBack) {
    showPortrait();
    const cg::Point centre{195, 300};
    // Spreading the fingers 200 apart and then closing them to 100 halves the zoom to 0.5.
    fingers.pinchDown(centre, 200);
    fingers.pinchMove(centre, 100);
    EXPECT_DOUBLE_EQ(scrollView().zoomScale(), 0.5);
    const ui::EdgeInsets inset = scrollView().contentInset();
    // At zoom 0.5 the photo is 185 × 740 / 3, so it is centred by insetting the left by (370 −
    // 185) / 2 = 92.5 and the top by (1480 / 3 − 740 / 3) / 2 ≈ 123.33. The bottom and right
    // insets stay 0.
    EXPECT_DOUBLE_EQ(inset.left, 92.5);
    EXPECT_NEAR(inset.top, 123.33, twoDecimals);
    EXPECT_EQ(inset.bottom, 0);
    EXPECT_EQ(inset.right, 0);
    // The shrunk photo sits in the middle of the image area.
    expectNear(cropView->imageView->convertTo(cropView->imageView->bounds(), cropView.get()),
               {102.5, 300 - 740.0 / 6, 185, 740.0 / 3}, 1e-6);

    fingers.pinchUp();
    // Waiting a little past the zoom animation lets the scroll view spring back to zoom 1 and
    // clear the insets.
    harness.advance(ui::ScrollView::zoomAnimationDuration + 0.05);
    EXPECT_EQ(scrollView().zoomScale(), 1);
    EXPECT_EQ(scrollView().contentInset(), ui::EdgeInsets{});
    expectNear(cropView->imageView->frame(), {{0, 0}, portraitArea.size}, 1e-9);
    // The rectangle never moved.
    expectNear(grid().frame(), portraitArea, 1e-9);
}

// Whether `cut` holds exactly the pixels of `source` from (x, y) on.
::testing::AssertionResult holdsPixelsOf(const cg::Image& cut, const cg::Image& source, std::size_t x,
                                         std::size_t y) {
    // Compares row by row at 4 bytes per pixel, starting the source row x pixels in.
    for (std::size_t row = 0; row < cut.height(); ++row) {
        if (std::memcmp(cut.row(row), source.row(y + row) + x * 4, cut.width() * 4) != 0)
            return ::testing::AssertionFailure() << "row " << row << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The cut must follow the scroll view's zoom and offset, and return null for a rectangle with no
// width.
TEST_F(CropViewTest, TheCutTakesTheRectangleUnderTheGridAtTheZoomAndScrollPosition) {
    const auto photo = tiledPhoto({3000, 4000});
    show(photo);
    const cg::Image& source = *photo->cgImage();

    // Zoom 1, the rectangle over the whole area: the whole bitmap.
    auto whole = cropView->croppedImage();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->scale(), 1);
    EXPECT_EQ(whole->imageOrientation(), ui::Image::Orientation::up);
    // At zoom 1 with the rectangle over the whole area, the cut is the full 300 × 400 pixel
    // bitmap.
    ASSERT_EQ(whole->cgImage()->width(), 300u);
    ASSERT_EQ(whole->cgImage()->height(), 400u);
    EXPECT_TRUE(holdsPixelsOf(*whole->cgImage(), source, 0, 0));

    // Zoom 2 scrolled to the middle: the middle quarter, tiles 1 and 2 of
    // each side.
    scrollView().setZoomScale(2);
    // At zoom 2 the content is 740 × 2960 / 3. An offset of a quarter of each side shows the
    // middle half: pixels 75 to 225 across and 100 to 300 down, which gives 150 × 200.
    scrollView().setContentOffset({185, 740.0 / 3});
    auto quarter = cropView->croppedImage();
    ASSERT_NE(quarter, nullptr);
    ASSERT_EQ(quarter->cgImage()->width(), 150u);
    ASSERT_EQ(quarter->cgImage()->height(), 200u);
    EXPECT_TRUE(holdsPixelsOf(*quarter->cgImage(), source, 75, 100));
    EXPECT_EQ(tileAt(*quarter->cgImage(), 0, 0), (Tile{1, 1}));
    EXPECT_EQ(tileAt(*quarter->cgImage(), 149, 199), (Tile{2, 2}));

    // A rectangle dragged to no width yields nothing.
    scrollView().setZoomScale(1);
    grid().setFrame({100, 100, 0, 200});
    EXPECT_EQ(cropView->croppedImage(), nullptr);
}

TEST_F(CropViewTest, CuttingByFractionsRoundsOutToWholePixelsOfTheUprightBitmap) {
    // 40 × 20 pixels stored, shown turned right: upright 20 × 40, so the
    // stored bottom-left tile shows at the top left.
    const auto turned = ui::Image::make(tiledBitmap(40, 20, 2, 2), 1, ui::Image::Orientation::right);
    struct Case {
        const char* name;
        std::shared_ptr<ui::Image> image;
        cg::Rect fractions;
        cg::Rect pixels;  // empty: no image
    };
    // Cuts round out to whole pixels of the upright 20 × 40 bitmap. For 0.26 to 0.76, x runs from
    // floor(5.2) = 5 to ceil(15.2) = 16, giving 11 wide, and y runs from floor(10.4) = 10 to
    // ceil(30.4) = 31, giving 21 tall. A cut reaching past the edge is clipped, so 0.5 to 1.5 of
    // 20 becomes 10 to 20.
    const Case cases[] = {
        {"whole, turned upright", turned, {0, 0, 1, 1}, {0, 0, 20, 40}},
        {"a fraction of a pixel rounds out", turned, {0.26, 0.26, 0.5, 0.5}, {5, 10, 11, 21}},
        {"clipped to the bitmap", turned, {0.5, 0.5, 1, 1}, {10, 20, 10, 20}},
        {"outside the bitmap", turned, {1.5, 0, 0.5, 1}, {}},
        {"no width", turned, {0.5, 0, 0, 1}, {}},
        {"not finite", turned, {0.5, 0, std::numeric_limits<double>::infinity(), 1}, {}},
        {"no bitmap", ui::Image::makeWithoutBitmap({20, 40}), {0, 0, 1, 1}, {}},
        {"no image", nullptr, {0, 0, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cut = CropView::cropImage(c.image, c.fractions);
        // An empty expected rectangle marks a case where cropImage must return null.
        if (c.pixels.isEmpty()) {
            EXPECT_EQ(cut, nullptr);
            continue;
        }
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->imageOrientation(), ui::Image::Orientation::up);
        EXPECT_EQ(cut->size(), c.pixels.size);
        EXPECT_EQ(cut->cgImage()->width(), static_cast<std::size_t>(c.pixels.size.width));
        EXPECT_EQ(cut->cgImage()->height(), static_cast<std::size_t>(c.pixels.size.height));
    }
    // The tiles show that the whole cut is turned upright rather than copied as stored.
    const auto upright = CropView::cropImage(turned, {0, 0, 1, 1})->cgImage();
    EXPECT_EQ(tileAt(*upright, 0, 0), (Tile{0, 1}));
    EXPECT_EQ(tileAt(*upright, 19, 0), (Tile{0, 0}));
    EXPECT_EQ(tileAt(*upright, 0, 39), (Tile{1, 1}));
}

// For all eight orientations, normalizedOrientation serves as the reference. The expected pixel
// bounds are recomputed with the same rule: floor the start, ceil the end, clamp to the bitmap.
TEST_F(CropViewTest, TheCutHoldsThePixelsOfTheUprightBitmapInEveryOrientation) {
    using Orientation = ui::Image::Orientation;
    for (Orientation orientation :
         {Orientation::up, Orientation::down, Orientation::left, Orientation::right, Orientation::upMirrored,
          Orientation::downMirrored, Orientation::leftMirrored, Orientation::rightMirrored}) {
        SCOPED_TRACE(static_cast<int>(orientation));
        const auto image = ui::Image::make(tiledBitmap(40, 20, 4, 2), 1, orientation);
        const auto upright = normalizedOrientation(image);
        ASSERT_NE(upright, nullptr);
        const auto p = static_cast<double>(upright->width()), q = static_cast<double>(upright->height());
        for (const cg::Rect& fractions : {cg::Rect{0, 0, 1, 1}, cg::Rect{0.25, 0.5, 0.5, 0.25},
                                          cg::Rect{0.26, 0.26, 0.5, 0.5}, cg::Rect{0.9, 0.05, 0.5, 0.3}}) {
            const auto cut = CropView::cropImage(image, fractions);
            ASSERT_NE(cut, nullptr);
            const double x0 = std::floor(fractions.minX() * p), y0 = std::floor(fractions.minY() * q);
            const double x1 = std::min(p, std::ceil(fractions.maxX() * p));
            const double y1 = std::min(q, std::ceil(fractions.maxY() * q));
            EXPECT_EQ(cut->size(), (cg::Size{x1 - x0, y1 - y0}));
            EXPECT_TRUE(holdsPixelsOf(*cut->cgImage(), *upright, static_cast<std::size_t>(x0),
                                      static_cast<std::size_t>(y0)));
        }
    }
}

TEST_F(CropViewTest, TheShadeDarkensEverythingOutsideTheRectangleAndLeavesTheInsideUntouched) {
    const QColor photoColour(30, 20, 200), background(250, 200, 100);
    // Each channel is scaled to 60% with integer division; the background (250, 200, 100) becomes
    // (150, 120, 60).
    const auto darkened = [](const QColor& c) { return QColor(c.red() * 6 / 10, c.green() * 6 / 10, c.blue() * 6 / 10); };
    cropView->setBackgroundColor(ui::Color(250 / 255.0, 200 / 255.0, 100 / 255.0, 1));
    show(ui::Image::make(tiledBitmap(300, 400, 1, 1), 0.1));
    choose(CropType::aspect_1_1);

    const QImage picture = qmtest::snapshot(*cropView);
    // The snapshot is also written out under this name so it can be looked at.
    qmtest::writeSnapshot(picture, "crop-view-shade");
    const double scale = ui::Screen::main().scale();
    // Converts a rectangle in points to pixels at the screen's scale.
    const auto pixels = [&](const cg::Rect& points) { return qmtest::pixelsOf(points, scale); };

    // Inside the square, between its thirds lines: the photo as it is.
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({15, 120, 110, 110}), photoColour));
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({260, 370, 110, 100}), photoColour));
    // The photo above and below the square.
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({40, 56, 310, 55}), darkened(photoColour)));
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({40, 489, 310, 55}), darkened(photoColour)));
    // The margin round the photo, on every side.
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({0, 0, 390, 50}), darkened(background)));
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({0, 550, 390, 50}), darkened(background)));
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({0, 60, 7, 480}), darkened(background)));
    EXPECT_TRUE(qmtest::regionIs(picture, pixels({383, 60, 7, 480}), darkened(background)));
    // The white border, thirds line and a corner handle, over the shade.
    EXPECT_TRUE(qmtest::pixelIs(picture, 3 * 200, 3 * 115, Qt::white));
    EXPECT_TRUE(qmtest::pixelIs(picture, 400, 3 * 200, Qt::white));
    EXPECT_TRUE(qmtest::pixelIs(picture, 3 * 9, 3 * 125, Qt::white));
}

// Choosing the same format again after a drag must put the rectangle back and redraw the shade's
// hole with it.
TEST_F(CropViewTest, TheShadeFollowsARectangleThatAFormatPlacesAgainAtTheSameSize) {
    showPortrait();
    choose(CropType::aspect_2_3);
    const cg::Rect placed = grid().frame();
    // The drag moves the rectangle off its placed frame, so the re-placement below is observable.
    fingers.drag({150, 300}, {100, 300});
    EXPECT_NE(grid().frame(), placed);
    choose(CropType::aspect_2_3);
    ASSERT_EQ(grid().frame(), placed);
    // The hole in the shade is where the rectangle now is.
    const auto& elements = grid().dimLayer->path()->elements();
    ASSERT_GE(elements.size(), 6u);
    expectNear(elements[5].points[0], placed.origin, 1e-9);
}

TEST(CropViewArchiveTest, TheCropViewAndTheGridAreBuiltInCodeOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_DEATH matches a regular expression, hence the escaped parentheses.
    const auto message = "Fatal error: init\\(coder:\\) has not been implemented";
    EXPECT_DEATH(CropView{ns::Coder()}, message);
    EXPECT_DEATH(GridView{ns::Coder()}, message);
}

}  // namespace
}  // namespace qmtest
