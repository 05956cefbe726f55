#include <gtest/gtest.h>

#include "Quillmoren/Controls/LipsControl.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using ui::ControlEvents;

// The default box is 160 × 100 at the canvas's centre: (120, 250) to
// (280, 350). Its thumb covers (244, 314) to (268, 338) of the canvas.
constexpr cg::Point thumb{256, 326};

using LipsControlTest = ControlTest;

TEST_F(LipsControlTest, TheThumbResizesTheBodyMovesAndElsewhereIsNotTaken) {
    auto control = place<LipsControl>();
    finger.down(thumb);
    EXPECT_TRUE(control->draggingThumb);
    finger.up();
    finger.down({121, 251});  // a corner of the box, outside the mouth's outline
    EXPECT_TRUE(control->draggingForm);
    finger.up();
    EXPECT_FALSE(control->draggingForm || control->draggingThumb);
    EXPECT_EQ(window->hitTest({100, 240}, nullptr).get(), canvas.get());
}

TEST_F(LipsControlTest, AResizeGrowsAboutTheCentreAndIsRefusedAsAWholeOutsideItsLimits) {
    struct Case {
        const char* what;
        cg::Point by;
        cg::Size size;
    };
    const Case cases[] = {
        {"bigger", {20, 10}, {200, 120}},
        {"exactly 70 wide is accepted", {-45, 0}, {70, 100}},
        {"68 wide is refused", {-46, 0}, {160, 100}},
        {"exactly 50 high is refused", {0, -25}, {160, 100}},
        {"52 high is accepted", {0, -24}, {160, 52}},
        // Dragged past the centre the box would turn inside out; its signed
        // size is compared, so it never passes as its mirror image.
        {"past the centre", {-200, -100}, {160, 100}},
        {"left edge exactly on the photo's side", {120, 0}, {160, 100}},
        {"left edge a point inside", {119, 0}, {398, 100}},
        {"too tall for the photo even though wide enough", {0, 260}, {160, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto control = place<LipsControl>();
        qmtest::ControlEventRecorder<> recorder(*control, ownEvents);
        finger.down(thumb);
        finger.move({thumb.x + c.by.x, thumb.y + c.by.y});
        finger.up();
        EXPECT_EQ(control->contentSize, c.size);
        expectNear(centreOf(control->contentLayer->frame()), {200, 300});
        EXPECT_EQ(recorder.names(), (std::vector<std::string>{"editingDidBegin", "valueChanged"}));
        control->removeFromSuperview();
    }
}

TEST_F(LipsControlTest, ARefusedResizeKeepsTheLastAcceptedBoxUntilTheFingerComesBack) {
    auto control = place<LipsControl>();
    finger.down(thumb);
    finger.move({thumb.x - 40, thumb.y});
    EXPECT_EQ(control->contentSize.width, 80);
    finger.move({thumb.x - 60, thumb.y});
    EXPECT_EQ(control->contentSize.width, 80);
    finger.move({thumb.x - 30, thumb.y});
    EXPECT_EQ(control->contentSize.width, 100);
    finger.up();
    expectNear(control->thumbLayer->frame(), {64, 64, 24, 24});  // 36 in from the lower right
}

TEST_F(LipsControlTest, TheBodyIsClampedIntoThePhotoAndThenOnlyShrinks) {
    auto control = place<LipsControl>(cg::Rect{50, 100, 300, 400});
    finger.drag({200, 300}, {-100, 900});
    // Clamped flush with the left and bottom sides; a left edge on the side
    // counts as outside for the next resize.
    expectNear(control->contentLayer->frame(), {50, 400, 160, 100});
    expectNear(control->position, {130.0 / 400, 450.0 / 600});
    const cg::Point corner{186, 476};  // the thumb now
    finger.drag(corner, {corner.x + 10, corner.y});
    EXPECT_EQ(control->contentSize, (cg::Size{160, 100}));
    finger.drag(corner, {corner.x - 10, corner.y - 10});
    EXPECT_EQ(control->contentSize, (cg::Size{140, 80}));
}

TEST_F(LipsControlTest, ResetBringsBackTheCentredBoxAndPlacingSetsTheCurveOffset) {
    EXPECT_EQ(LipsControl().curveOffset, 0);
    auto control = place<LipsControl>();
    EXPECT_EQ(control->curveOffset, 0.02);
    finger.drag({200, 300}, {100, 100});
    finger.drag({156, 126}, {170, 140});
    control->reset();
    EXPECT_EQ(control->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(control->contentSize, (cg::Size{160, 100}));
    expectNear(control->contentLayer->frame(), {120, 250, 160, 100});
    // The outline fills its box.
    expectNear(control->contentLayer->path()->boundingBox(), {2, 14.4, 156, 69.6});
}

}  // namespace
}  // namespace qmtest
