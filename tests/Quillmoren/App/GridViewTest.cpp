/*
 * Drives the crop grid with fingers through the window over a 3 : 4 photo whose image area runs
 * from (10, 160/3) to (380, 1640/3). Free-form drags move the grabbed handle and clamp to the
 * image area; aspect-form corners follow only the vertical movement at the format's ratio, and the
 * inside moves the whole rectangle. Other tests check that undefined inputs leave the frame alone,
 * that touches are split between the grid and the scroll view by mode, and which zone wins where
 * handle squares overlap. `start` places the frame before each drag, and `runUntilIdle` follows
 * every change so that layout has settled before anything is checked.
 */
#include "Quillmoren/App/GridView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "CropTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using Zone = GridView::Zone;

// The crop grid on a crop view showing a 3 : 4 photo (image area
// (10, 53.33, 370, 493.33)), driven by fingers through the window.
class GridViewTest : public CropViewFixture {
protected:
    void SetUp() override { showPortrait(); }

    // Puts the rectangle at `frame` in the given mode, as if dragged there.
    void start(DragginMode mode, const cg::Rect& frame) {
        // The mode is set before the frame so that the frame is placed under the mode the drag
        // will use.
        grid().draggingMode = mode;
        grid().setFrame(frame);
        harness.runUntilIdle();
    }

    void drag(cg::Point from, cg::Point by) {
        fingers.drag(from, {from.x + by.x, from.y + by.y});
        harness.runUntilIdle();
    }
};

struct DragCase {
    const char* name;
    cg::Rect start;
    cg::Point from;  // where the finger comes down
    cg::Point by;
    cg::Rect expected;
};

TEST_F(GridViewTest, FreeFormHandlesResizeFromTheStartOfTheDragWithinTheImageArea) {
    const cg::Rect box{60, 100, 200, 300};
    const DragCase cases[] = {
        {"top-left from the whole area", portraitArea, {10, 160.0 / 3}, {30, 40}, {40, 280.0 / 3, 340, 1360.0 / 3}},
        {"top-left past the right side", box, {60, 100}, {250, 0}, {260, 100, 50, 300}},
        {"top-left past the right side and the area", box, {60, 100}, {400, 0}, {260, 100, 120, 300}},
        {"top-left onto the right side", box, {60, 100}, {200, 0}, {260, 100, 0, 300}},
        {"bottom-right beyond the area", box, {260, 400}, {300, 300}, {60, 100, 320, 1340.0 / 3}},
        {"top-right", box, {260, 100}, {-20, 30}, {60, 130, 180, 270}},
        {"bottom-left", box, {60, 400}, {-20, -30}, {40, 100, 220, 270}},
        {"middle of the top", box, {160, 100}, {15, -30}, {60, 70, 200, 330}},
        {"middle of the bottom", box, {160, 400}, {15, 30}, {60, 100, 200, 330}},
        {"middle of the left", box, {60, 250}, {-30, 15}, {30, 100, 230, 300}},
        {"middle of the right", box, {260, 250}, {30, 15}, {60, 100, 230, 300}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(DragginMode::freeForm, c.start);
        drag(c.from, c.by);
        expectNear(grid().frame(), c.expected, 1e-9);
        EXPECT_FALSE(grid().initialZone.has_value());
        // The overlay jumps with the finger: no implicit animation.
        EXPECT_FALSE(static_cast<const ca::Layer&>(*grid().borderLayer).hasRunningAnimations());
        EXPECT_FALSE(static_cast<const ca::Layer&>(*grid().dimLayer).hasRunningAnimations());
    }
}

TEST_F(GridViewTest, AspectFormCornersResizeByTheVerticalMovementAtTheRatioClampedSideFirst) {
    const DragCase cases[] = {
        {"top-left in", squareOnPortrait, {10, 115}, {0, 100}, {110, 215, 270, 270}},
        {"top-left out, clamped back", squareOnPortrait, {10, 115}, {0, -100}, squareOnPortrait},
        {"bottom-right in", squareOnPortrait, {380, 485}, {0, -100}, {10, 115, 270, 270}},
        {"a corner sideways only", squareOnPortrait, {380, 115}, {80, 0}, squareOnPortrait},
        {"from a middle zone", squareOnPortrait, {195, 115}, {0, 60}, squareOnPortrait},
        {"bottom-left out past the side", {100, 200, 100, 100}, {100, 300}, {-30, 400}, {10, 200, 190, 190}},
        // Past the right side (shortened to 180), then still past the bottom.
        {"bottom-right out past both", {200, 400, 100, 100}, {300, 500}, {0, 200},
         {200, 400, 440.0 / 3, 440.0 / 3}},
        {"top-right down past the bottom: nothing left", {100, 300, 200, 100}, {300, 300}, {0, 500}, {100, 400, 0, 0}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(DragginMode::aspectForm, c.start);
        drag(c.from, c.by);
        expectNear(grid().frame(), c.expected, 1e-9);
    }
}

TEST_F(GridViewTest, AspectFormMovesFromInsideAndStopsAtTheEdgesOfTheImageArea) {
    choose(CropType::aspect_1_1);
    drag({195, 300}, {50, -100});
    // The 370-square moved up by 100 stops at the top of the area; moved down by 400 it stops with
    // its bottom on 1640/3.
    expectNear(grid().frame(), {10, 160.0 / 3, 370, 370}, 1e-9);
    drag({195, 300}, {-80, 400});
    expectNear(grid().frame(), {10, 1480.0 / 3 + 160.0 / 3 - 370, 370, 370}, 1e-9);
}

TEST_F(GridViewTest, AnEmptiedAspectRectangleKeepsTheFormatsRatio) {
    const double phone = 390.0 / 844.0;
    for (const auto& [type, ratio] : {std::pair{CropType::aspect_1_1, 1.0}, std::pair{CropType::aspect_phone, phone}}) {
        SCOPED_TRACE(ratio);
        choose(type);
        const cg::Rect placed = grid().frame();
        // The top-left corner dragged down to the bottom: no height, no width.
        drag(placed.origin, {0, placed.size.height + 40});
        expectNear(grid().frame(), {placed.maxX(), placed.maxY(), 0, 0}, 1e-9);
        // Dragged again, it grows back at the format's ratio.
        drag({placed.maxX(), placed.maxY()}, {0, -120});
        const cg::Rect grown = grid().frame();
        ASSERT_TRUE(std::isfinite(grown.size.width) && std::isfinite(grown.origin.x));
        EXPECT_NEAR(grown.size.height, 120, 1e-9);
        // The ratio still comes from the format and not from the empty rectangle's 0 / 0, so the
        // grown width stays finite.
        EXPECT_NEAR(grown.size.width / grown.size.height, ratio, 1e-9);
        expectNear({grown.maxX(), grown.maxY()}, {placed.maxX(), placed.maxY()}, 1e-9);
    }
}

TEST_F(GridViewTest, AFrameOperationThatGivesNoDefinedRectangleLeavesTheFrameAsItWas) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    start(DragginMode::freeForm, {60, 100, 200, 300});
    grid().initialFrame = grid().frame();
    // Each of the three operations gets a NaN component and is expected to leave the frame exactly
    // as it was.
    grid().resizeFreeForm(Zone::cornerTopLeft, {nan, 0});
    grid().resizeAspectForm(Zone::cornerBottomRight, nan);
    grid().moveFrame({0, nan});
    EXPECT_EQ(grid().frame(), (cg::Rect{60, 100, 200, 300}));

    // Before a photo is fitted the image area is the zero rectangle: a free
    // resize meets it nowhere.
    auto unfitted = CropView::make();
    GridView& idle = *unfitted->gridView;
    idle.initialFrame = idle.frame();
    // On a crop view without a photo, the top-left corner moves by (10, 10) with no clamping
    // against the zero-sized area.
    idle.resizeFreeForm(Zone::cornerTopLeft, {10, 10});
    EXPECT_EQ(idle.frame(), (cg::Rect{70, 70, 250, 250}));
}

TEST_F(GridViewTest, TouchesInsideAFreeRectanglePanThePhotoAndLeaveTheRectangle) {
    // At a zoom of 2 there is room to pan, so a drag inside a free-form rectangle moves the scroll
    // view's offset, and the grid frame stays where it was.
    scrollView().setZoomScale(2);
    const cg::Point offset = scrollView().contentOffset();
    const cg::Rect rectangle = grid().frame();
    drag({195, 300}, {-60, -80});
    EXPECT_EQ(grid().frame(), rectangle);
    EXPECT_GT(scrollView().contentOffset().x, offset.x + 40);
    EXPECT_GT(scrollView().contentOffset().y, offset.y + 40);
}

TEST_F(GridViewTest, TheHandleSquaresTakeTouchesInEveryModeAndTheInsideOnlyInAspectForm) {
    choose(CropType::aspect_1_1);
    struct Case {
        cg::Point point;
        DragginMode mode;
        bool gridTakesIt;
    };
    // Squares of side 50 about the handle points; the inside.
    for (const Case& c : {
             Case{{195, 300}, DragginMode::freeForm, false},
             Case{{195, 300}, DragginMode::aspectForm, true},
             Case{{34, 139}, DragginMode::freeForm, true},
             Case{{36, 141}, DragginMode::freeForm, false},
             Case{{356, 91}, DragginMode::aspectForm, true},
             Case{{195, 509}, DragginMode::aspectForm, true},
             Case{{195, 511}, DragginMode::aspectForm, false},
             Case{{389, 300}, DragginMode::freeForm, true},
             Case{{60, 60}, DragginMode::aspectForm, false},
         }) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        grid().draggingMode = c.mode;
        const auto hit = window->hitTest(c.point, nullptr);
        EXPECT_EQ(hit.get() == &grid(), c.gridTakesIt);
        // Points that the grid does not take but that lie inside the image area go through to the
        // scroll view underneath.
        if (!c.gridTakesIt && portraitArea.contains(c.point)) {
            EXPECT_TRUE(hit.get() == &scrollView());
        }
    }

    // Squares overlap on a small rectangle: the first zone in declaration
    // order wins.
    start(DragginMode::aspectForm, {100, 200, 40, 40});
    // On a 40-point rectangle the four corner squares cover (120, 220); the top-left corner comes
    // first in the declaration order of the zones, so it wins.
    EXPECT_EQ(grid().zone({120, 220}), Zone::cornerTopLeft);
    EXPECT_EQ(grid().zone({110, 250}), Zone::cornerBottomLeft);
    EXPECT_EQ(grid().zone({160, 220}), Zone::cornerTopRight);
    EXPECT_EQ(grid().zone({190, 220}), std::nullopt);
    // A finger at its centre drags the top-left corner.
    drag({120, 220}, {0, 10});
    // Dragged 10 points down, the top-left corner shrinks the 40-square to 30 while the
    // bottom-right stays at (140, 240).
    expectNear(grid().frame(), {110, 210, 30, 30}, 1e-9);
}

}  // namespace
}  // namespace qmtest
