#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ca/Layer.h"
#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Control.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace {

using NonFiniteTouchTest = qmtest::HarnessTest;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A control that moves a knob layer to wherever the finger is, as the
// program's controls do (a position that is not a number stops the program),
// and logs its tracking steps.
class FollowingControl : public ui::Control {
public:
    std::shared_ptr<ca::Layer> knob = std::make_shared<ca::Layer>();
    std::vector<std::string> steps;

    FollowingControl() : ui::Control(cg::Rect{0, 0, 390, 844}) { layer()->addSublayer(knob); }

    bool beginTracking(const ui::Touch& touch, const ui::Event*) override { return follow("begin", touch); }
    bool continueTracking(const ui::Touch& touch, const ui::Event*) override {
        return follow("continue", touch);
    }
    void endTracking(const ui::Touch* touch, const ui::Event*) override { follow("end", *touch); }

private:
    bool follow(const std::string& step, const ui::Touch& touch) {
        const cg::Point p = touch.location(this);
        knob->setPosition(p);
        steps.push_back(step + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        return true;
    }
};

// The window drops input at a location that is not finite before it reaches
// any view: the control under every finite point hears nothing of it.
TEST_F(NonFiniteTouchTest, ATouchThatIsNotFiniteReachesNoControl) {
    auto window = std::make_shared<ui::Window>();
    auto control = std::make_shared<FollowingControl>();
    window->addSubview(control);
    qmtest::ControlEventRecorder<> events(*control);
    qmtest::TouchInjector finger(*window);
    for (const cg::Point p : {cg::Point{infinity, infinity}, cg::Point{-infinity, 100},
                              cg::Point{100, infinity}, cg::Point{nan, 100}, cg::Point{nan, nan}}) {
        finger.down(p);
        finger.move(p);
        finger.up(p);
        EXPECT_TRUE(control->steps.empty()) << p;
        EXPECT_TRUE(events.records().empty()) << p;
        EXPECT_TRUE(window->activeTouches().empty()) << p;
    }

    // A finger that goes there while down stays where it last was, lifts
    // there, and leaves the window ready for the next one.
    finger.down({10, 20});
    finger.move({infinity, nan});
    finger.up({-infinity, 5});
    finger.tap({30, 40});
    EXPECT_EQ(control->steps,
              (std::vector<std::string>{"begin 10,20", "end 10,20", "begin 30,40", "end 30,40"}));
    EXPECT_EQ(control->knob->position(), (cg::Point{30, 40}));
    EXPECT_TRUE(window->activeTouches().empty());
}

}  // namespace
