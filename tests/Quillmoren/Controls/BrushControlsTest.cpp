/*
 * Drives the move and force brush controls with a simulated finger and display clock, and checks
 * the events they send, the points they report and their highlight ring. Each test places a
 * control on the fixture's 400 × 600 canvas, so x/400 and y/600 are the fractions seen here. A
 * recorder captures one value per event of the control's own, and the test then moves the finger
 * or advances the harness clock. The force tests rely on the control's display link firing once
 * per frame, about sixty times a second, while a finger is held.
 */
#include <gtest/gtest.h>

#include "Quillmoren/Controls/CircleForceControl.h"
#include "Quillmoren/Controls/MoveControl.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using ui::ControlEvents;

// What the recorder captures at each event: the control's previous finger point, its current one
// and its position, all as canvas fractions.
struct MoveStep {
    cg::Point touchPoint, movePoint, position;
};

using MoveControlTest = ControlTest;

// The photo starts at y 100, yet a touch at y 30 begins a stroke. Each valueChanged carries the
// previous point as touchPoint and the new one as movePoint, so (120, 60) becomes (0.3, 0.1) and
// (140, 90) becomes (0.35, 0.15).
TEST_F(MoveControlTest, ReportsEachStepOfTheFingerAsFractionsOfTheCanvasEvenOutsideThePhoto) {
    auto control = place<MoveControl>(cg::Rect{0, 100, 400, 300});
    qmtest::ControlEventRecorder<MoveStep> recorder(*control, ownEvents, [&](const ui::Control&) {
        return MoveStep{control->touchPoint, control->movePoint, control->position};
    });

    finger.down({100, 30});  // above the photo: the brush still takes it
    // Half-transparent white shows the ring while a finger is down, and clear hides it.
    EXPECT_EQ(control->highlightLayer->borderColor(), ui::Color::white(1, 0.5));
    finger.move({120, 60});
    finger.move({140, 90});
    finger.up();

    ASSERT_EQ(recorder.names(),
              (std::vector<std::string>{"editingDidBegin", "valueChanged", "valueChanged", "editingDidEnd"}));
    const auto& r = recorder.records();
    // editingDidBegin reports the down point as both the touch point and the move point.
    expectNear(r[0].geometry.touchPoint, {0.25, 0.05});
    expectNear(r[0].geometry.movePoint, {0.25, 0.05});
    expectNear(r[1].geometry.touchPoint, {0.25, 0.05});
    expectNear(r[1].geometry.movePoint, {0.3, 0.1});
    expectNear(r[2].geometry.touchPoint, {0.3, 0.1});
    expectNear(r[2].geometry.movePoint, {0.35, 0.15});
    expectNear(r[2].geometry.position, {0.35, 0.15});

    // The ring stays where the finger lifted and hides at once.
    expectNear(control->highlightLayer->frame(), {100, 50, 80, 80});
    EXPECT_EQ(control->highlightLayer->borderColor(), ui::Color::clear());
    EXPECT_FALSE(control->highlightLayer->hasRunningAnimations());
    // The 80-wide ring stays centred on the lift point (140, 90). initialLocation goes back to
    // zero, and translation is the lift point minus the down point: (140 − 100, 90 − 30).
    EXPECT_EQ(control->initialLocation, cg::Point::zero());
    expectNear(control->translation, {40, 60});
}

// A cancel sends editingDidEnd just as a lift does, and it hides the ring.
TEST_F(MoveControlTest, ACancelledTouchEndsTheStrokeLikeALift) {
    auto control = place<MoveControl>();
    qmtest::ControlEventRecorder<> recorder(*control, ownEvents);
    finger.down({200, 300});
    finger.move({210, 300});
    finger.cancel();
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{"editingDidBegin", "valueChanged", "editingDidEnd"}));
    EXPECT_EQ(control->highlightLayer->borderColor(), ui::Color::clear());
}

// The ring is a square of side 2 × radius centred on the last finger point, so radius 150 about
// (150, 120) gives {0, −30, 300, 300}. A corner radius equal to the radius makes the square a
// circle.
TEST_F(MoveControlTest, ResetRestoresTheDefaultsAndTheRingFollowsTheRadius) {
    auto control = place<MoveControl>();
    finger.drag({100, 100}, {150, 120});
    control->radius = 150;
    control->updateHighlightLayer();
    expectNear(control->highlightLayer->frame(), {0, -30, 300, 300});
    EXPECT_EQ(control->highlightLayer->cornerRadius(), 150);
    EXPECT_EQ(control->highlightLayer->borderWidth(), 3);

    // Reset zeroes the points and the translation, puts the position at (0.5, 0.5) and the radius
    // back at 40. The ring becomes 80 wide about the canvas centre (200, 300).
    control->reset();
    EXPECT_EQ(control->touchPoint, cg::Point::zero());
    EXPECT_EQ(control->movePoint, cg::Point::zero());
    EXPECT_EQ(control->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(control->radius, 40);
    EXPECT_EQ(control->translation, cg::Point::zero());
    expectNear(control->highlightLayer->frame(), {160, 260, 80, 80});
}

using CircleForceControlTest = ControlTest;

// Strength rises by a quarter per second of holding, one step per display frame, and stops at 1.
TEST_F(CircleForceControlTest, StrengthGrowsOverFourSecondsOfHoldingOnEveryDisplayFrame) {
    auto control = place<CircleForceControl>();
    qmtest::ControlEventRecorder<double> recorder(*control, ownEvents,
                                                  [&](const ui::Control&) { return control->strength; });
    finger.down({100, 200});
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"editingDidBegin"}));
    EXPECT_EQ(control->highlightLayer->borderColor(), ui::Color::white(1, 0.5));

    harness.advance(2.0);
    // Two seconds at about sixty frames gives 120 valueChanged events, within one either way. The
    // strength tolerance is one frame's growth, 0.25 / 60.
    EXPECT_NEAR(static_cast<double>(recorder.count(ControlEvents::valueChanged)), 120, 1);
    EXPECT_NEAR(control->strength, 0.5, 0.25 / 60);

    // The finger wanders; the ring and the effect stay where it came down.
    finger.move({300, 500});
    harness.advance(2.0);
    EXPECT_NEAR(control->strength, 1.0, 1e-9);
    harness.advance(3.0);
    // Four seconds reach 1, and three more leave the strength at exactly 1, so the growth is
    // clamped.
    EXPECT_EQ(control->strength, 1.0);
    // The position stays at the down point (100, 200), that is 100/400 and 200/600, although the
    // finger moved.
    expectNear(control->position, {0.25, 1.0 / 3.0});
    expectNear(centreOf(control->highlightLayer->frame()), {100, 200});

    finger.up();
    EXPECT_EQ(recorder.names().back(), "editingDidEnd");
    EXPECT_EQ(control->displayLink, nullptr);
    EXPECT_EQ(control->displayLinkStartTime, 0);
    EXPECT_EQ(control->highlightLayer->borderColor(), ui::Color::clear());
    const auto eventsSoFar = recorder.records().size();
    // With the link gone, another second of frames sends no events.
    harness.advance(1.0);
    EXPECT_EQ(recorder.records().size(), eventsSoFar);
    EXPECT_EQ(control->strength, 1.0);  // kept after the stroke
}

// The earlier stroke leaves the strength at 1. A tap that ends before any frame sends only begin
// and end, and both see strength 0, so the strength restarts at touch down.
TEST_F(CircleForceControlTest, ANewStrokeStartsFromNoStrengthEvenForATapShorterThanAFrame) {
    auto control = place<CircleForceControl>();
    finger.down({100, 200});
    harness.advance(5.0);
    finger.up();
    ASSERT_EQ(control->strength, 1.0);

    qmtest::ControlEventRecorder<double> recorder(*control, ownEvents,
                                                  [&](const ui::Control&) { return control->strength; });
    finger.tap({300, 400});
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"editingDidBegin", "editingDidEnd"}));
    EXPECT_EQ(recorder.records()[0].geometry, 0.0);
    EXPECT_EQ(recorder.records()[1].geometry, 0.0);
}

// One second of holding leaves 0.25. Reset restores the centred position and radius 40 but leaves
// the strength as it is.
TEST_F(CircleForceControlTest, ResetRestoresPlaceAndRadiusButKeepsTheStrength) {
    auto control = place<CircleForceControl>();
    finger.down({100, 200});
    harness.advance(1.0);
    finger.up();
    control->radius = 90;
    control->reset();
    EXPECT_EQ(control->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(control->radius, 40);
    EXPECT_NEAR(control->strength, 0.25, 1e-9);
    expectNear(control->highlightLayer->frame(), {160, 260, 80, 80});
}

TEST_F(CircleForceControlTest, ACancelledTouchStopsTheDisplayLinkAndEndsTheStroke) {
    auto control = place<CircleForceControl>();
    qmtest::ControlEventRecorder<> recorder(*control, ownEvents);
    finger.down({100, 200});
    harness.advance(0.5);
    finger.cancel();
    EXPECT_EQ(recorder.names().back(), "editingDidEnd");
    EXPECT_EQ(control->displayLink, nullptr);
    const auto eventsSoFar = recorder.records().size();
    harness.advance(1.0);
    EXPECT_EQ(recorder.records().size(), eventsSoFar);
}

// The weak pointer expiring shows that nothing, the display link included, keeps the control
// alive. Destroying the control invalidates the link, and the frames and lift that follow run with
// the control gone.
TEST_F(CircleForceControlTest, AControlDestroyedWhileHeldInvalidatesItsDisplayLink) {
    auto control = place<CircleForceControl>();
    finger.down({100, 200});
    harness.advance(0.1);
    const auto link = control->displayLink;
    ASSERT_TRUE(link && link->isValid());
    std::weak_ptr<CircleForceControl> gone = control;
    control->removeFromSuperview();
    control.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(link->isValid());
    harness.advance(0.5);
    finger.up();
}

}  // namespace
}  // namespace qmtest
