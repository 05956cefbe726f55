/*
 * Tests ui::Window: its size at the screen's scale, how touches reach views, how it holds its root
 * view controller's view, and how a shown window turns Qt mouse, wheel and touchpad events into
 * touches and zooms. Pad records each touch delivery as a string, so a test compares one log with
 * the expected phases, touch counts and pad-local points. TouchInjector drives fingers directly,
 * while ShownWindowTest sends QEvents to the window's QWindow, which exists only after
 * makeKeyAndVisible. ZoomCounter is the scroll-view delegate that names the view to zoom and
 * counts zoom starts and ends.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWindow>

#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Event.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace {

using WindowTest = qmtest::HarnessTest;

// Logs every delivery: phase, how many touches, and the first one's location
// in this view.
class Pad : public ui::View {
public:
    using ui::View::View;
    std::vector<std::string> log;
    void touchesBegan(const ui::TouchSet& t, const ui::Event* e) override { record("began", t, e); }
    void touchesMoved(const ui::TouchSet& t, const ui::Event* e) override { record("moved", t, e); }
    void touchesEnded(const ui::TouchSet& t, const ui::Event* e) override { record("ended", t, e); }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event* e) override { record("cancelled", t, e); }

private:
    void record(const std::string& phase, const ui::TouchSet& touches, const ui::Event* event) {
        // Takes the first touch in the set, converts it into this view, and truncates its
        // coordinates to whole points.
        const cg::Point p = touches.front()->location(this);
        log.push_back(phase + " " + std::to_string(touches.size()) + "/" + std::to_string(event->allTouches().size()) +
                      " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

TEST_F(WindowTest, IsAsLargeAsTheScreen) {
    ui::Window window;
    EXPECT_EQ(window.bounds(), (cg::Rect{0, 0, 390, 844}));
    EXPECT_EQ(ui::Screen::main().scale(), 3.0);
    // 390 × 844 points at scale 3 is 1170 × 2532 pixels.
    EXPECT_EQ(window.snapshot().size(), QSize(1170, 2532));
}

TEST_F(WindowTest, DeliversTouchesToTheViewTheyBeganInWithLocationsInAnyView) {
    auto window = std::make_shared<ui::Window>();
    auto pad = std::make_shared<Pad>(cg::Rect{100, 200, 100, 100});
    window->addSubview(pad);
    qmtest::TouchInjector fingers(*window);
    // The pad's origin (100, 200) is subtracted, so (110, 220) is logged as 10,20 and (500, 900)
    // as 400,700.
    fingers.down({110, 220});
    fingers.move({500, 900});  // far outside: still the pad's
    fingers.up();
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,20", "moved 1/1 400,700", "ended 1/1 400,700"}));

    fingers.down({10, 10});  // on no view that takes it: the window's own
    fingers.up();
    // Still three entries: the pad got none of the second touch.
    EXPECT_EQ(pad->log.size(), 3u);
}

TEST_F(WindowTest, AViewTakesASecondTouchOnlyWithMultipleTouchesOn) {
    auto window = std::make_shared<ui::Window>();
    auto pad = std::make_shared<Pad>(cg::Rect{0, 0, 390, 844});
    window->addSubview(pad);
    qmtest::TouchInjector fingers(*window);
    fingers.down({10, 10}, 1);
    fingers.down({20, 20}, 2);
    fingers.up(2);
    fingers.up(1);
    // Without multiple touches enabled, the second finger never reaches the pad, so neither its
    // down nor its up appears in the log.
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,10", "ended 1/1 10,10"}));

    pad->log.clear();
    pad->setMultipleTouchEnabled(true);
    fingers.down({10, 10}, 1);
    fingers.down({20, 20}, 2);
    fingers.move({30, 30}, 2);
    // Both fingers are cancelled in one call, and the set's first touch is the finger at (10, 10).
    window->cancelAllTouches();
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,10", "began 1/2 20,20", "moved 1/2 30,30",
                                                  "cancelled 2/2 10,10"}));
    // Cancelling also clears the window's record of active touches.
    EXPECT_TRUE(window->activeTouches().empty());
}

TEST_F(WindowTest, TheRootControllersViewFillsTheWindowAndFollowsItsSize) {
    auto window = std::make_shared<ui::Window>();
    auto controller = std::make_shared<ui::ViewController>();
    window->setRootViewController(controller);
    EXPECT_EQ(controller->view()->superview(), window.get());
    EXPECT_EQ(controller->view()->frame(), window->bounds());
    window->setFrame({0, 0, 300, 500});
    // The controller's view takes the window's bounds at once, keeps pace with the window's frame,
    // and is detached when the root controller becomes null.
    EXPECT_EQ(controller->view()->frame(), (cg::Rect{0, 0, 300, 500}));
    window->setRootViewController(nullptr);
    EXPECT_EQ(controller->view()->superview(), nullptr);
}

// The native window of a shown ui::Window, and a way to send it mouse events.
class ShownWindowTest : public WindowTest {
protected:
    void SetUp() override {
        window->addSubview(pad);
        window->makeKeyAndVisible();
        // Only a window made key and visible has a native QWindow to send events to.
        native = window->nativeWindow();
        ASSERT_NE(native, nullptr);
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // The same point serves as both positions. Qt::LeftButton is the button that changed,
        // while `buttons` is the button state after the event.
        QMouseEvent event(type, at, at, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(native, &event);
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<Pad> pad = std::make_shared<Pad>(cg::Rect{100, 200, 100, 100});
    QWindow* native = nullptr;
};

TEST_F(ShownWindowTest, TurnsTheMouseIntoOneFinger) {
    EXPECT_TRUE(window->isKeyWindow());
    mouse(QEvent::MouseMove, {130, 230}, Qt::NoButton);  // a hover: no finger
    mouse(QEvent::MouseButtonPress, {110, 220}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {120, 230}, Qt::LeftButton);
    // Each location is pad-local: the press, move and release map to 10,20, 20,30 and 25,35.
    mouse(QEvent::MouseButtonRelease, {125, 235}, Qt::NoButton);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,20", "moved 1/1 20,30", "ended 1/1 25,35"}));
}

TEST_F(ShownWindowTest, CancelsTheFingerWhenThePointerGrabOrTheFocusGoesElsewhere) {
    // The button is up though no release came: another client took the grab.
    mouse(QEvent::MouseButtonPress, {110, 220}, Qt::LeftButton);
    // A move with no button held while the finger is down ends the finger. It is cancelled at this
    // move's point, and the later release adds nothing.
    mouse(QEvent::MouseMove, {120, 230}, Qt::NoButton);
    mouse(QEvent::MouseButtonRelease, {125, 235}, Qt::NoButton);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,20", "cancelled 1/1 20,30"}));

    pad->log.clear();
    mouse(QEvent::MouseButtonPress, {110, 220}, Qt::LeftButton);
    QFocusEvent focusOut(QEvent::FocusOut);
    // Losing focus cancels the finger where it last was, (10, 20).
    QCoreApplication::sendEvent(native, &focusOut);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began 1/1 10,20", "cancelled 1/1 10,20"}));
    EXPECT_TRUE(window->activeTouches().empty());
}

// Counts the zoom gestures of a scroll view that zooms `content`.
class ZoomCounter : public ui::ScrollViewDelegate {
public:
    std::shared_ptr<ui::View> content = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    int began = 0, ended = 0;
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override { return content; }
    void scrollViewWillBeginZooming(ui::ScrollView&, ui::View*) override { ++began; }
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double) override { ++ended; }
};

TEST_F(ShownWindowTest, CtrlWheelAndATouchpadPinchZoomTheScrollViewUnderThePointer) {
    auto scrollView = std::make_shared<ui::ScrollView>(window->bounds());
    auto zoom = std::make_shared<ZoomCounter>();
    scrollView->addSubview(zoom->content);
    scrollView->setDelegate(zoom);
    scrollView->setMaximumZoomScale(5);
    // Index 0 puts the scroll view behind the pad, so events over the pad reach the pad, not the
    // scroll view.
    window->insertSubview(scrollView, 0);  // under the pad

    const auto wheel = [&](QPointF at, int angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, at, {}, {0, angle}, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(native, &event);
    };
    wheel({20, 40}, 120, Qt::NoModifier);  // a plain wheel: nothing
    EXPECT_EQ(scrollView->zoomScale(), 1);
    // Four control-wheel steps of 120 each take the scale from 1 to 2.
    for (int i = 0; i < 4; ++i) wheel({20, 40}, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 2);
    // The content point under the pointer stays put: (20, 40) at scale 2 lies at (40, 80) in the
    // content, so the offset becomes (20, 40).
    EXPECT_NEAR(scrollView->contentOffset().x, 20, 1e-9);
    EXPECT_NEAR(scrollView->contentOffset().y, 40, 1e-9);
    // The four steps count as one zoom, so there is one begin. The end comes only once
    // zoomBurstTimeout passes with no further step.
    EXPECT_EQ(zoom->began, 1);
    harness.advance(ui::Window::zoomBurstTimeout + 0.01);
    EXPECT_EQ(zoom->ended, 1);

    // A touchpad's pinch: its own begin and end, each step a scale change.
    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, {20, 40}, {20, 40}, {20, 40},
                                  value, {}, 1);
        QCoreApplication::sendEvent(native, &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.25);
    gesture(Qt::ZoomNativeGesture, 0.2);
    // Each value multiplies the scale by one plus itself: 2 × 1.25 = 2.5, then 2.5 × 1.2 = 3.
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 3);
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_EQ(zoom->began, 2);
    EXPECT_EQ(zoom->ended, 2);
    // Over the pad, which is not in a scroll view, nothing zooms.
    const double before = scrollView->zoomScale();
    // (150, 250) lies within the pad's frame, x 100–200 and y 200–300.
    wheel({150, 250}, 120, Qt::ControlModifier);
    EXPECT_EQ(scrollView->zoomScale(), before);
}

}  // namespace
