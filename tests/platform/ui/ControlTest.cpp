/*
 * Drives a control through injected touches and direct sendActions calls, and checks both the
 * tracking callbacks and the events sent. KnobControl logs each tracking step with the touch's
 * location and previous location in its superview, so expectations show the whole path.
 * ControlEventRecorder gathers the names of the events the control sends, in order. SetUp builds a
 * new window, a canvas filling it, and a 200 × 200 control at 100,100 for each test, so no test
 * sees another's state.
 */
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace {

using Events = ui::ControlEvents;

// A control that takes touches only on a knob in its top left corner and
// logs its tracking steps with the touch's location in its superview.
class KnobControl : public ui::Control {
public:
    using ui::Control::Control;
    // One entry per tracking callback, in call order, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> steps;
    // When false, beginTracking refuses the touch it is offered; the refusal test uses this.
    bool acceptBegin = true;

    // Only a 20 × 20 square at the top left counts as inside, so a point such as 150,150 lies in
    // the frame but misses the control.
    bool pointInside(cg::Point point, const ui::Event*) const override {
        return cg::Rect(0, 0, 20, 20).contains(point);
    }
    bool beginTracking(const ui::Touch& touch, const ui::Event*) override {
        steps.push_back("begin " + where(touch));
        return acceptBegin;
    }
    bool continueTracking(const ui::Touch& touch, const ui::Event*) override {
        steps.push_back("continue " + where(touch));
        return true;
    }
    void endTracking(const ui::Touch* touch, const ui::Event*) override { steps.push_back("end " + where(*touch)); }
    void cancelTracking(const ui::Event*) override { steps.push_back("cancel"); }

private:
    // Truncates to whole points and gives "x,y from px,py" in the superview's coordinates; the
    // canvas and the pad both sit at the window's origin, so these are window coordinates too.
    std::string where(const ui::Touch& touch) const {
        const cg::Point p = touch.location(superview());
        const cg::Point previous = touch.previousLocation(superview());
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " from " + std::to_string(int(previous.x)) +
               "," + std::to_string(int(previous.y));
    }
};

class Receiver {
public:
    // One counter per action shape: calls for action, plain for noArguments, withEvent for
    // senderAndEvent.
    int calls = 0, plain = 0, withEvent = 0;
    // Lets a test check that sendActions passes the control itself as the sender.
    ui::Control* lastSender = nullptr;
    void action(ui::Control& sender) {
        ++calls;
        lastSender = &sender;
    }
    void noArguments() { ++plain; }
    void senderAndEvent(ui::Control&, const ui::Event*) { ++withEvent; }
};

class ControlTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        window = std::make_shared<ui::Window>();
        canvas = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
        window->addSubview(canvas);
        control = std::make_shared<KnobControl>(cg::Rect{100, 100, 200, 200});
        canvas->addSubview(control);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> canvas;
    std::shared_ptr<KnobControl> control;
};

TEST_F(ControlTest, SendActionsCallsEachMatchingRegistrationOnceAtOnce) {
    auto receiver = std::make_shared<Receiver>();
    control->addTarget(receiver, &Receiver::action, Events::valueChanged);
    control->addTarget(receiver, &Receiver::noArguments, Events::editingDidBegin);
    // A single registration for two events, so sending both must still call it only once.
    control->addTarget(receiver, &Receiver::senderAndEvent, Events::valueChanged | Events::touchDragInside);

    control->sendActions(ui::ControlEvents{0x1004});
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->withEvent, 1);  // both of its events were sent: still one call
    EXPECT_EQ(receiver->plain, 0);
    EXPECT_EQ(receiver->lastSender, control.get());

    control->sendActions(Events::editingDidBegin);
    EXPECT_EQ(receiver->plain, 1);
    // controlEvents gives the union of the events from all three of the receiver's registrations.
    EXPECT_EQ(control->controlEvents(receiver.get()),
              Events::valueChanged | Events::editingDidBegin | Events::touchDragInside);

    // Removes valueChanged from every registration: action loses its only event, while
    // senderAndEvent keeps touchDragInside.
    control->removeTarget(receiver.get(), Events::valueChanged);
    control->sendActions(Events::valueChanged | Events::touchDragInside);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->withEvent, 2);  // still registered for touchDragInside
}

TEST_F(ControlTest, TargetsAreHeldWeakly) {
    auto receiver = std::make_shared<Receiver>();
    std::weak_ptr<Receiver> weak = receiver;
    control->addTarget(receiver, &Receiver::action, Events::valueChanged);
    // The test held the only strong reference, so the receiver dies here and the control must not
    // keep it alive.
    receiver.reset();
    EXPECT_TRUE(weak.expired());
    control->sendActions(Events::valueChanged);  // nothing to call, nothing breaks
    // With the receiver gone, no events are reported for it.
    EXPECT_TRUE(control->allControlEvents().isEmpty());
}

TEST_F(ControlTest, TrackingFollowsTheFingerWhereverItGoesAndEndsOnce) {
    // Records every touch event the control sends, in the order sent.
    qmtest::ControlEventRecorder recorder(*control, Events::allTouchEvents);
    qmtest::TouchInjector fingers(*window);
    fingers.down({105, 105});
    fingers.move({110, 112});
    // Bounds end at 300 and the margin is 70, so 380 lies outside: this move sends touchDragExit
    // and the next sends touchDragOutside.
    fingers.move({380, 250});  // past the bounds and their margin: tracking goes on
    fingers.move({385, 250});
    fingers.move({101, 101});  // back
    fingers.up();
    // Each step's previous location is the location of the step before; at begin, and at an end
    // that does not move, both are the same point.
    EXPECT_EQ(control->steps, (std::vector<std::string>{"begin 105,105 from 105,105", "continue 110,112 from 105,105",
                                                        "continue 380,250 from 110,112", "continue 385,250 from 380,250",
                                                        "continue 101,101 from 385,250", "end 101,101 from 101,101"}));
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"touchDown", "touchDragInside", "touchDragExit",
                                                          "touchDragOutside", "touchDragEnter", "touchUpInside"}));
    // After the lift, tracking and highlight are both cleared.
    EXPECT_FALSE(control->isTracking());
    EXPECT_FALSE(control->isHighlighted());
}

TEST_F(ControlTest, InsideMeansWithinTheBoundsGrownByTheMargin) {
    // The control spans 100 to 300 in the canvas; its knob alone is 20 × 20.
    static_assert(ui::Control::touchInsideMargin == 70);
    // With bounds from 100 to 300 and a margin of 70, a lift counts as inside up to x 370 and down
    // to y 30, so 369 and 31 are inside while 371 and 29 are outside.
    const struct {
        cg::Point lift;
        const char* event;
    } cases[] = {
        {{250, 250}, "touchUpInside"},  // in the bounds, off the knob
        {{369, 200}, "touchUpInside"},  // 69 points past the right edge
        {{200, 31}, "touchUpInside"},   // 69 points above the top
        {{371, 200}, "touchUpOutside"},
        {{200, 29}, "touchUpOutside"},
    };
    qmtest::TouchInjector fingers(*window);
    for (const auto& c : cases) {
        // A new recorder each case, so each case sees only its own lift.
        qmtest::ControlEventRecorder recorder(*control, Events::touchUpInside | Events::touchUpOutside);
        // Every touch comes down on the knob so that tracking begins; only the lift point differs.
        fingers.down({105, 105});
        fingers.up(c.lift);
        EXPECT_EQ(recorder.names(), (std::vector<std::string>{c.event})) << c.lift.x << "," << c.lift.y;
    }
}

TEST_F(ControlTest, ACancelledTouchCancelsTrackingInsteadOfEndingIt) {
    qmtest::ControlEventRecorder recorder(*control, Events::allTouchEvents);
    qmtest::TouchInjector fingers(*window);
    fingers.down({105, 105});
    fingers.move({250, 250});
    // The touch is cancelled rather than lifted, so cancelTracking runs instead of endTracking.
    fingers.cancel();
    EXPECT_EQ(control->steps.back(), "cancel");
    // Exactly one cancel step, even though the touch moved before it.
    EXPECT_EQ(std::count(control->steps.begin(), control->steps.end(), "cancel"), 1);
    EXPECT_EQ(recorder.names().back(), "touchCancel");
}

// A view under the control that counts the touches reaching it.
struct Pad : ui::View {
    using ui::View::View;
    int began = 0, ended = 0;
    // Nonzero counts would show that touches passed through the control to the view beneath it.
    void touchesBegan(const ui::TouchSet&, const ui::Event*) override { ++began; }
    void touchesEnded(const ui::TouchSet&, const ui::Event*) override { ++ended; }
};

TEST_F(ControlTest, ATouchThatTrackingRefusesSendsNothingAndStopsAtTheControl) {
    auto pad = std::make_shared<Pad>(cg::Rect{0, 0, 390, 844});
    window->addSubview(pad);
    pad->addSubview(control);
    // beginTracking will refuse the next touch.
    control->acceptBegin = false;
    qmtest::ControlEventRecorder recorder(*control);
    qmtest::TouchInjector fingers(*window);
    fingers.drag({105, 105}, {110, 110}, 2);
    // A refused touch gets only the begin call, with no continue or end.
    EXPECT_EQ(control->steps, (std::vector<std::string>{"begin 105,105 from 105,105"}));
    EXPECT_TRUE(recorder.names().empty());
    EXPECT_FALSE(control->isHighlighted());
    // The pad counts nothing, so the refused touch still does not reach the view beneath.
    EXPECT_EQ(pad->began + pad->ended, 0);

    // The next touch it accepts is tracked as usual.
    control->acceptBegin = true;
    // A tap is a touch down and a lift at one spot, so it sends touchDown and then touchUpInside.
    fingers.tap({105, 105});
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"touchDown", "touchUpInside"}));
}

TEST_F(ControlTest, ADisabledControlTakesItsTouchesAndSendsNothing) {
    auto pad = std::make_shared<Pad>(cg::Rect{0, 0, 390, 844});
    window->addSubview(pad);
    auto button = std::make_shared<KnobControl>(cg::Rect{0, 0, 50, 50});
    pad->addSubview(button);
    // The knob still contains the touch point, but the checks below show it reaches neither
    // tracking nor the pad.
    button->setEnabled(false);
    qmtest::ControlEventRecorder recorder(*button);
    qmtest::TouchInjector fingers(*window);
    fingers.drag({5, 5}, {8, 8}, 2);
    EXPECT_TRUE(button->steps.empty());
    EXPECT_TRUE(recorder.names().empty());
    EXPECT_EQ(pad->began + pad->ended, 0);
}

TEST_F(ControlTest, TwoFingersTrackTwoControlsAtOnce) {
    auto other = std::make_shared<KnobControl>(cg::Rect{100, 500, 200, 200});
    canvas->addSubview(other);
    qmtest::ControlEventRecorder first(*control, Events::allTouchEvents);
    qmtest::ControlEventRecorder second(*other, Events::allTouchEvents);
    qmtest::TouchInjector fingers(*window);
    // The second argument names the finger, so each finger can be moved and lifted on its own.
    fingers.down({105, 105}, 1);
    fingers.down({105, 505}, 2);
    fingers.move({110, 110}, 1);
    fingers.move({110, 510}, 2);
    fingers.up(2);
    // Lifting finger 2 ended only the other control's tracking; this control still follows finger
    // 1.
    EXPECT_TRUE(control->isTracking());
    fingers.up(1);
    const std::vector<std::string> tap{"touchDown", "touchDragInside", "touchUpInside"};
    EXPECT_EQ(first.names(), tap);
    EXPECT_EQ(second.names(), tap);
    // A lift at the last moved point reports that point as both location and previous location.
    EXPECT_EQ(control->steps.back(), "end 110,110 from 110,110");
    EXPECT_EQ(other->steps.back(), "end 110,510 from 110,510");
}

TEST_F(ControlTest, TouchesOffItsPartsPassThroughToTheViewBeneath) {
    // A point on the knob hits the control; one in its frame but off the knob hits the canvas.
    EXPECT_EQ(window->hitTest({105, 105}, nullptr), control);
    EXPECT_EQ(window->hitTest({150, 150}, nullptr), canvas);  // inside its frame, off the knob
    // Hit testing skips a hidden control, so the knob point falls through to the canvas.
    control->setHidden(true);
    EXPECT_EQ(window->hitTest({105, 105}, nullptr), canvas);
}

TEST_F(ControlTest, TakesOneTouchAtATime) {
    qmtest::TouchInjector fingers(*window);
    fingers.down({105, 105}, 1);
    // Both fingers come down inside the knob.
    fingers.down({110, 110}, 2);  // dropped: the control has a touch
    fingers.move({112, 112}, 2);
    fingers.up(2);
    fingers.up(1);
    // Only finger 1's begin and end appear; the second finger's move and lift leave no steps.
    EXPECT_EQ(control->steps, (std::vector<std::string>{"begin 105,105 from 105,105", "end 105,105 from 105,105"}));
}

}  // namespace
