#include "platform/ui/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

using State = ui::GestureRecognizer::State;

std::string name(State state) {
    switch (state) {
        case State::possible: return "possible";
        case State::began: return "began";
        case State::changed: return "changed";
        case State::ended: return "ended";
        case State::cancelled: return "cancelled";
        case State::failed: return "failed";
    }
    return "?";
}

std::string point(cg::Point p) {
    return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y)));
}

// Logs each action of the recognisers it is the target of: the state, the
// number of touches, the location in the window and, for a pan, the
// translation. It can end the gesture from the action.
class Listener {
public:
    std::vector<std::string> log;
    bool endOnChange = false;
    bool endWithTwoTouches = false;

    void pan(ui::GestureRecognizer& sender) {
        auto& pan = static_cast<ui::PanGestureRecognizer&>(sender);
        log.push_back(name(pan.state()) + " " + std::to_string(pan.numberOfTouches()) + " at " +
                      point(pan.location(nullptr)) + " by " + point(pan.translation(nullptr)));
        if ((endOnChange || (endWithTwoTouches && pan.numberOfTouches() >= 2)) && pan.state() == State::changed) {
            pan.setState(State::ended);
            log.push_back("returned");
        }
    }
    void any(ui::GestureRecognizer& sender) { log.push_back(name(sender.state())); }
};

// Answers the two questions as told and counts them.
class Judge : public ui::GestureRecognizerDelegate {
public:
    bool begin = true, together = false;
    int asked = 0;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override {
        ++asked;
        return begin;
    }
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override { return together; }
};

// Logs what reaches the view itself.
class Pad : public ui::View {
public:
    using ui::View::View;
    std::vector<std::string> log;
    void touchesBegan(const ui::TouchSet&, const ui::Event*) override { log.push_back("began"); }
    void touchesMoved(const ui::TouchSet&, const ui::Event*) override { log.push_back("moved"); }
    void touchesEnded(const ui::TouchSet&, const ui::Event*) override { log.push_back("ended"); }
    void touchesCancelled(const ui::TouchSet&, const ui::Event*) override { log.push_back("cancelled"); }
};

class GestureRecognizerTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        outer = std::make_shared<Pad>(cg::Rect{0, 0, 390, 844});
        pad = std::make_shared<Pad>(cg::Rect{50, 50, 300, 300});
        pad->setMultipleTouchEnabled(true);
        window->addSubview(outer);
        outer->addSubview(pad);
        pan = std::make_shared<ui::PanGestureRecognizer>();
        pan->addTarget(listener, &Listener::pan);
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<Pad> outer, pad;
    std::shared_ptr<ui::PanGestureRecognizer> pan;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    qmtest::TouchInjector fingers{*window};
};

TEST_F(GestureRecognizerTest, APanRunsThroughItsStatesAndTakesItsTouchesFromTheViewWhenItBegins) {
    pad->addGestureRecognizer(pan);
    fingers.down({100, 100}, 1);
    fingers.move({106, 100}, 1);  // under ten points: still possible
    EXPECT_EQ(pan->state(), State::possible);
    fingers.move({112, 100}, 1);
    fingers.move({120, 110}, 1);
    fingers.down({140, 110}, 2);  // joins: a change with the new centroid, the translation goes on
    fingers.move({150, 110}, 2);
    fingers.up(1);  // leaves: a change again
    fingers.up(2);
    EXPECT_EQ(listener->log, (std::vector<std::string>{
                                 "began 1 at 112,100 by 12,0",
                                 "changed 1 at 120,110 by 20,10",
                                 "changed 2 at 130,110 by 20,10",
                                 "changed 2 at 135,110 by 25,10",
                                 "changed 1 at 150,110 by 25,10",
                                 "ended 0 at 150,110 by 25,10",
                             }));
    // The view saw the first touch until the pan began, then lost it, and
    // never saw the finger that joined the running pan.
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(pan->state(), State::possible);

    // A pan whose fingers lift before moving far enough fails: the view keeps its touch.
    pad->log.clear();
    listener->log.clear();
    fingers.drag({100, 100}, {105, 100}, 1);
    EXPECT_TRUE(listener->log.empty());
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(GestureRecognizerTest, KeepingTheTouchesInTheViewAndLosingTheTargetAreBothQuiet) {
    pad->addGestureRecognizer(pan);
    pan->setCancelsTouchesInView(false);
    fingers.drag({100, 100}, {100, 160});
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));

    listener.reset();  // the target goes: the action is dropped, nothing breaks
    fingers.drag({100, 100}, {100, 160});
    EXPECT_EQ(pan->state(), State::possible);
}

TEST_F(GestureRecognizerTest, TheDelegateDecidesWhetherItBeginsAndWhetherTwoRunTogether) {
    auto judge = std::make_shared<Judge>();
    pan->setDelegate(judge);
    pad->addGestureRecognizer(pan);
    auto outerPan = std::make_shared<ui::PanGestureRecognizer>();
    auto outerListener = std::make_shared<Listener>();
    outerPan->addTarget(outerListener, &Listener::any);
    outer->addGestureRecognizer(outerPan);

    // Refused: the pan fails, the outer one takes the touch.
    judge->begin = false;
    fingers.drag({100, 100}, {100, 160});
    EXPECT_EQ(judge->asked, 1);
    EXPECT_TRUE(listener->log.empty());
    EXPECT_EQ(outerListener->log.front(), "began");

    // Allowed, alone: the nearer pan begins first and the other fails.
    judge->begin = true;
    listener->log.clear();
    outerListener->log.clear();
    fingers.drag({100, 100}, {100, 160});
    EXPECT_EQ(listener->log.size(), 5u);
    EXPECT_TRUE(outerListener->log.empty());

    // Allowed together: both run.
    judge->together = true;
    listener->log.clear();
    fingers.drag({100, 100}, {100, 160});
    EXPECT_EQ(listener->log.size(), 5u);
    EXPECT_EQ(outerListener->log, (std::vector<std::string>{"began", "changed", "changed", "changed", "ended"}));

    judge.reset();  // held weakly: without a delegate it begins, alone
    outerListener->log.clear();
    fingers.drag({100, 100}, {100, 160});
    EXPECT_TRUE(outerListener->log.empty());
}

TEST_F(GestureRecognizerTest, EndedFromTheActionEndsOnceAfterItAndWaitsForEveryFingerToLift) {
    pad->addGestureRecognizer(pan);
    listener->endOnChange = true;
    fingers.down({100, 100}, 1);
    fingers.move({100, 115}, 1);
    fingers.move({100, 120}, 1);
    EXPECT_EQ(listener->log, (std::vector<std::string>{"began 1 at 100,115 by 0,15", "changed 1 at 100,120 by 0,20",
                                                       "returned", "ended 1 at 100,120 by 0,20"}));
    EXPECT_EQ(pan->state(), State::ended);

    // Further moves and a second finger do nothing until every finger is up.
    listener->endOnChange = false;
    fingers.move({100, 160}, 1);
    fingers.down({200, 200}, 2);
    fingers.move({200, 260}, 2);
    fingers.up(2);
    EXPECT_EQ(listener->log.size(), 4u);
    fingers.up(1);
    EXPECT_EQ(pan->state(), State::possible);
    fingers.drag({100, 100}, {100, 160});
    EXPECT_EQ(listener->log[4], "began 1 at 100,115 by 0,15");
}

TEST_F(GestureRecognizerTest, AViewThatLeavesTheWindowLosesItsTouchOuterRecognisersKeepIt) {
    auto button = std::make_shared<ui::Control>(cg::Rect{20, 20, 100, 100});
    pad->addSubview(button);
    qmtest::ControlEventRecorder<> recorder(*button);
    outer->addGestureRecognizer(pan);
    pan->setCancelsTouchesInView(false);

    fingers.down({100, 100});
    fingers.move({100, 130});
    button->removeFromSuperview();
    fingers.move({100, 150});
    fingers.up();
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"touchDown", "touchDragInside", "touchCancel"}));
    EXPECT_FALSE(button->isTracking());
    EXPECT_EQ(listener->log.back(), "ended 0 at 100,150 by 0,50");

    // A recogniser inside the view that leaves is cancelled with it.
    auto inner = std::make_shared<ui::View>(cg::Rect{20, 20, 100, 100});
    pad->addSubview(inner);
    auto innerPan = std::make_shared<ui::PanGestureRecognizer>();
    auto innerListener = std::make_shared<Listener>();
    innerPan->addTarget(innerListener, &Listener::any);
    inner->addGestureRecognizer(innerPan);
    fingers.down({100, 100});
    fingers.move({100, 130});
    inner->removeFromSuperview();
    fingers.up();
    EXPECT_EQ(innerListener->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(innerPan->state(), State::possible);
}

TEST_F(GestureRecognizerTest, APinchOfFingersThatCameDownOnOneSpotMeasuresFromWhereTheyPart) {
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
    pinch->addTarget(listener, &Listener::any);
    pad->addGestureRecognizer(pinch);
    fingers.down({200, 200}, 1);
    fingers.down({200, 200}, 2);
    fingers.move({220, 200}, 2);
    EXPECT_EQ(pinch->state(), State::possible);
    fingers.move({240, 200}, 2);
    EXPECT_EQ(listener->log, (std::vector<std::string>{"began"}));
    EXPECT_EQ(pinch->scale(), 2);
    fingers.up(2);  // one finger left: the pinch ends
    EXPECT_EQ(listener->log, (std::vector<std::string>{"began", "ended"}));
    fingers.up(1);
}

// The retouch canvas's arrangement: a pan of its own on the scroll view,
// which begins only with one finger and runs together with the scroll
// view's pinch while it runs.
class StrokeJudge : public ui::GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override {
        return recognizer.numberOfTouches() == 1;
    }
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override {
        const bool running = recognizer.state() == State::began || recognizer.state() == State::changed;
        return running && dynamic_cast<ui::PinchGestureRecognizer*>(&other) && other.view() == scrollView;
    }
    ui::View* scrollView = nullptr;
};

class Zooming : public ui::ScrollViewDelegate {
public:
    std::shared_ptr<ui::View> content;
    int dragsBegun = 0;
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override { return content; }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { ++dragsBegun; }
};

TEST_F(GestureRecognizerTest, AProgramsOwnPanOnAScrollViewTakesOneFingerWhileTwoFingersPinch) {
    auto scrollView = std::make_shared<ui::ScrollView>(cg::Rect{0, 0, 390, 600});
    window->addSubview(scrollView);
    auto zooming = std::make_shared<Zooming>();
    zooming->content = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 600});
    zooming->content->setUserInteractionEnabled(false);
    scrollView->addSubview(zooming->content);
    scrollView->setDelegate(zooming);
    scrollView->setMaximumZoomScale(5);
    scrollView->setAlwaysBounceVertical(true);
    scrollView->setAlwaysBounceHorizontal(true);
    auto judge = std::make_shared<StrokeJudge>();
    judge->scrollView = scrollView.get();
    pan->setDelegate(judge);
    listener->endWithTwoTouches = true;
    scrollView->addGestureRecognizer(pan);

    // One finger strokes; the scroll view stays put.
    fingers.drag({100, 100}, {200, 150});
    EXPECT_EQ(listener->log.front(), "began 1 at 125,113 by 25,13");
    EXPECT_EQ(listener->log.back(), "ended 0 at 200,150 by 100,50");
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{0, 0}));
    EXPECT_EQ(zooming->dragsBegun, 0);

    // Two fingers: the stroke refuses them; the scroll view pinches about their centroid.
    listener->log.clear();
    fingers.pinch({195, 300}, 100, 200);
    EXPECT_TRUE(listener->log.empty());
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 2.0);
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{195, 300}));

    // A stroke under way when a second finger lands ends; the pinch goes on.
    fingers.down({100, 100}, 1);
    fingers.move({100, 140}, 1);
    fingers.down({300, 140}, 2);
    fingers.move({320, 140}, 2);
    fingers.up(2);
    fingers.up(1);
    EXPECT_EQ(listener->log[0], "began 1 at 100,140 by 0,40");
    EXPECT_EQ(listener->log[1], "changed 2 at 200,140 by 0,40");
    EXPECT_EQ(listener->log[2], "returned");
    EXPECT_EQ(listener->log[3], "ended 2 at 200,140 by 0,40");
    EXPECT_NEAR(scrollView->zoomScale(), 2.0 * 110 / 100, 1e-9);
}

}  // namespace
