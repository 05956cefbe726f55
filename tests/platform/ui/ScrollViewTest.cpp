#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace {

constexpr double frame = 1.0 / 60.0;

std::string number(double value) {
    std::string text = std::to_string(std::round(value * 100) / 100);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string point(cg::Point p) { return number(p.x) + "," + number(p.y); }

// Logs every call with what it shows of the scroll view; the zoom handler
// can be given a job (centring the content, trimming the range).
class Recorder : public ui::ScrollViewDelegate {
public:
    std::shared_ptr<ui::View> zoomView;
    std::function<void(ui::ScrollView&)> onZoom;
    std::vector<std::string> calls;

    void scrollViewDidScroll(ui::ScrollView& s) override { calls.push_back("didScroll " + point(s.contentOffset())); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { calls.push_back("willBeginDragging"); }
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override {
        calls.push_back("viewForZooming");
        return zoomView;
    }
    void scrollViewWillBeginZooming(ui::ScrollView&, ui::View* view) override {
        calls.push_back(view == zoomView.get() ? "willBeginZooming" : "willBeginZooming ?");
    }
    void scrollViewDidZoom(ui::ScrollView& s) override {
        calls.push_back("didZoom " + number(s.zoomScale()));
        if (onZoom) onZoom(s);
    }
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View* view, double scale) override {
        calls.push_back((view == zoomView.get() ? "didEndZooming " : "didEndZooming ? ") + number(scale));
    }

    std::size_t count(const std::string& prefix) const {
        return std::size_t(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

class ScrollViewTest : public qmtest::HarnessTest {
protected:
    void SetUp() override { build({0, 0, 390, 600}, {0, 0, 390, 600}); }

    void build(const cg::Rect& scrollFrame, const cg::Rect& contentFrame) {
        if (scrollView) scrollView->removeFromSuperview();
        scrollView = std::make_shared<ui::ScrollView>(scrollFrame);
        content = std::make_shared<ui::View>(contentFrame);
        content->setUserInteractionEnabled(false);
        scrollView->addSubview(content);
        window->addSubview(scrollView);
        recorder->zoomView = content;
        scrollView->setDelegate(recorder);
        scrollView->setMaximumZoomScale(5);
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::View> content;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    qmtest::TouchInjector fingers{*window};
};

TEST_F(ScrollViewTest, ZoomingInCodeScalesTheZoomViewAndCallsDidZoomOnlyForANewScale) {
    scrollView->setZoomScale(2);
    EXPECT_EQ(scrollView->contentSize(), (cg::Size{780, 1200}));
    EXPECT_EQ(content->bounds(), (cg::Rect{0, 0, 390, 600}));
    EXPECT_EQ(content->frame(), (cg::Rect{0, 0, 780, 1200}));
    // About the middle of the visible area.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"viewForZooming", "didZoom 2", "didScroll 195,300"}));

    recorder->calls.clear();
    scrollView->setZoomScale(2);
    scrollView->setZoomScale(7);  // kept within the maximum: 5
    scrollView->setZoomScale(5);
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"viewForZooming", "didZoom 5", "didScroll 780,1200"}));

    // Back at 1 over content the size of the bounds, the offset is (0, 0).
    recorder->calls.clear();
    scrollView->setZoomScale(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"viewForZooming", "didZoom 1", "didScroll 0,0"}));

    // Setting the offset calls didScroll and does not clamp it.
    recorder->calls.clear();
    scrollView->setContentOffset({-40, 900});
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"didScroll -40,900"}));

    // Without a zoom view nothing zooms and nothing is called but the question.
    recorder->zoomView = nullptr;
    recorder->calls.clear();
    scrollView->setZoomScale(3);
    EXPECT_EQ(scrollView->zoomScale(), 1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"viewForZooming"}));
}

TEST_F(ScrollViewTest, AnAnimatedZoomIsFinalAtOnceAndShownMovingUntilItEnds) {
    scrollView->setZoomScale(2, true);
    EXPECT_EQ(scrollView->zoomScale(), 2);
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{195, 300}));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"viewForZooming", "didZoom 2", "didScroll 195,300"}));

    // At first it shows as it was: the zoom view at scale 1 filling the visible area.
    const auto first = content->layer()->presentation();
    EXPECT_EQ(first->affineTransform().a, 1);
    EXPECT_EQ(first->position(), (cg::Point{195 + 195, 300 + 300}));
    harness.advance(0.15);
    const double shown = content->layer()->presentation()->affineTransform().a;
    EXPECT_GT(shown, 1.2);
    EXPECT_LT(shown, 1.8);
    // The scroll view itself stays still and takes touches.
    EXPECT_FALSE(scrollView->layer()->hasRunningAnimations());
    EXPECT_EQ(window->hitTest({100, 100}, nullptr), scrollView);

    harness.advance(0.14);
    EXPECT_EQ(recorder->calls.size(), 3u);
    harness.advance(0.02);
    EXPECT_EQ(recorder->calls.back(), "didEndZooming 2");
    EXPECT_EQ(content->layer()->presentation()->affineTransform().a, 2);
}

TEST_F(ScrollViewTest, TheOffsetRangeFollowsContentSizeAndInsets) {
    const struct {
        cg::Size content;
        ui::EdgeInsets inset;
        ui::ScrollRange x, y;
    } cases[] = {
        {{780, 1200}, {}, {0, 390}, {0, 600}},
        // Negative insets trim the range, positive ones add margin.
        {{780, 1200}, {-80, 0, -80, 0}, {0, 390}, {80, 520}},
        {{780, 1200}, {10, 20, 30, 40}, {-20, 430}, {-10, 630}},
        // Content smaller than the bounds: the single offset −inset.
        {{100, 100}, {}, {0, 0}, {0, 0}},
        {{185, 300}, {150, 102.5, 150, 102.5}, {-102.5, -102.5}, {-150, -150}},
    };
    for (const auto& c : cases) {
        scrollView->setContentSize(c.content);
        scrollView->setContentInset(c.inset);
        const auto x = scrollView->horizontalRange(), y = scrollView->verticalRange();
        EXPECT_EQ(x.min, c.x.min);
        EXPECT_EQ(x.max, c.x.max);
        EXPECT_EQ(y.min, c.y.min);
        EXPECT_EQ(y.max, c.y.max);
    }
}

TEST_F(ScrollViewTest, AZoomBringsTheOffsetIntoTheRangeUnderTheInsetsTheDelegateSets) {
    // The Metal canvas's trim: a 3 : 4 picture shown 390 × 520 in the middle.
    recorder->onZoom = [](ui::ScrollView& s) {
        const double trim = -(s.contentSize().height - 520 * s.zoomScale()) / 2;
        s.setContentInset({trim, 0, trim, 0});
    };
    scrollView->setZoomScale(2);
    EXPECT_EQ(scrollView->contentInset(), (ui::EdgeInsets{-80, 0, -80, 0}));
    scrollView->setContentOffset({0, 0});
    scrollView->setZoomScale(2.5);
    // The middle (195, 300) of the visible area would stay put at (48.75,
    // 75); the top limit of 100 holds.
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{48.75, 100}));
}

TEST_F(ScrollViewTest, APinchStaysWithinTheScaleLimitsUnlessBouncesZoomIsOn) {
    fingers.pinch({195, 300}, 100, 1000);
    EXPECT_EQ(scrollView->zoomScale(), 5);
    fingers.pinch({195, 300}, 200, 20);
    EXPECT_EQ(scrollView->zoomScale(), 1);

    // The crop view's arrangement: content centred by the insets, and
    // bouncesZoom on.
    build({10, 10, 370, 1480.0 / 3}, {0, 0, 370, 1480.0 / 3});
    scrollView->setBouncesZoom(true);
    recorder->onZoom = [](ui::ScrollView& s) {
        const cg::Size b = s.bounds().size, c = s.contentSize();
        const double top = std::max(0.0, (b.height - c.height) / 2), left = std::max(0.0, (b.width - c.width) / 2);
        s.setContentInset({top, left, top, left});
    };
    recorder->calls.clear();
    fingers.pinchDown({195, 250}, 200);
    fingers.pinchMove({195, 250}, 100);
    EXPECT_EQ(scrollView->zoomScale(), 0.5);
    EXPECT_DOUBLE_EQ(scrollView->contentInset().left, 92.5);
    EXPECT_NEAR(scrollView->contentInset().top, 123.33, 0.01);
    EXPECT_EQ(scrollView->contentOffset().x, -92.5);
    EXPECT_NEAR(scrollView->contentOffset().y, -123.33, 0.01);

    // Lifting springs back to 1 at once in the model, shown over 0.3 s.
    fingers.pinchUp();
    EXPECT_EQ(scrollView->zoomScale(), 1);
    EXPECT_EQ(scrollView->contentInset(), (ui::EdgeInsets{}));
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{0, 0}));
    EXPECT_EQ(recorder->count("didEndZooming"), 0u);
    harness.advance(0.15);
    EXPECT_GT(content->layer()->presentation()->affineTransform().a, 0.6);
    EXPECT_LT(content->layer()->presentation()->affineTransform().a, 0.9);
    harness.advance(0.16);
    EXPECT_EQ(recorder->calls.back(), "didEndZooming 1");
}

TEST_F(ScrollViewTest, APinchCallsTheZoomCallbacksInOrderAndKeepsThePointUnderItsCentroid) {
    fingers.pinch({100, 150}, 100, 200);
    const std::vector<std::string> expected{
        "viewForZooming", "willBeginZooming",  "didZoom 1.25", "didScroll 25,37.5", "didZoom 1.5",
        "didScroll 50,75", "didZoom 1.75",     "didScroll 75,112.5", "didZoom 2", "didScroll 100,150",
        "didEndZooming 2",
    };
    EXPECT_EQ(recorder->calls, expected);

    // The centroid's motion pans: two fingers moving together move the content with them.
    recorder->calls.clear();
    fingers.pinchDown({200, 300}, 100);
    fingers.pinchMove({200, 300}, 110, 1);
    fingers.pinchMove({150, 250}, 110, 1);
    fingers.pinchUp();
    // The point (150, 225) of the zoom view was under the centroid; at 2.2
    // it lies at (330, 495), held under the centroid's new place (150, 250).
    EXPECT_NEAR(scrollView->contentOffset().x, 180, 1e-9);
    EXPECT_NEAR(scrollView->contentOffset().y, 245, 1e-9);
}

TEST_F(ScrollViewTest, ADragPastTheEdgeResistsAndSpringsBackFrameByFrame) {
    scrollView->setZoomScale(2);
    scrollView->setContentOffset({0, 0});
    recorder->calls.clear();
    fingers.down({200, 100});
    for (int i = 1; i <= 10; ++i) {
        harness.advance(frame);
        fingers.move({200, 100.0 + 30 * i});
    }
    EXPECT_EQ(recorder->calls.front(), "willBeginDragging");
    // The finger went 270 points past where the drag began; the content followed less far.
    const double pulled = -scrollView->contentOffset().y;
    EXPECT_GT(pulled, 50);
    EXPECT_LT(pulled, 200);

    harness.advance(0.2);  // resting: no speed left
    fingers.up();
    recorder->calls.clear();
    harness.advance(0.3);
    EXPECT_LT(scrollView->contentOffset().y, 0);
    harness.advance(0.7);
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{0, 0}));
    // A didScroll every frame on the way back, none once home.
    EXPECT_GE(recorder->count("didScroll"), 25u);
    EXPECT_EQ(recorder->calls.back(), "didScroll 0,0");
    const auto calls = recorder->calls.size();
    harness.advance(0.5);
    EXPECT_EQ(recorder->calls.size(), calls);

    // Without bouncing the offset stops at the edge.
    scrollView->setBounces(false);
    fingers.drag({200, 100}, {200, 400});
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{0, 0}));
}

TEST_F(ScrollViewTest, AQuickReleaseGlidesToRestAndANewTouchStopsTheGlide) {
    scrollView->setZoomScale(5);
    scrollView->setContentOffset({0, 0});
    const auto flick = [&] {
        fingers.down({200, 500});
        for (int i = 1; i <= 5; ++i) {
            harness.advance(frame);
            fingers.move({200, 500.0 - 20 * i});
        }
        fingers.up();
    };
    flick();
    const double released = scrollView->contentOffset().y;
    harness.advance(0.5);
    const double gliding = scrollView->contentOffset().y;
    EXPECT_GT(gliding, released + 200);
    harness.advance(3);
    const double rest = scrollView->contentOffset().y;
    EXPECT_GT(rest, gliding);
    // 1200 points a second, falling by 0.998 a millisecond: about 594 points in all.
    EXPECT_NEAR(rest - released, 1200 * (1 - 10.0 / 1200) / -(1000 * std::log(0.998)), 20);
    harness.advance(1);
    EXPECT_EQ(scrollView->contentOffset().y, rest);

    scrollView->setContentOffset({0, 0});
    flick();
    harness.advance(0.2);
    fingers.down({100, 100});
    const cg::Point stopped = scrollView->contentOffset();
    harness.advance(1);
    EXPECT_EQ(scrollView->contentOffset(), stopped);
    fingers.up();
}

TEST_F(ScrollViewTest, AnAnimatedOffsetRunsOnTheClockWhileTapsStillLand) {
    // The onboarding's pager: three pages, no dragging, a button on the first.
    build({0, 0, 390, 844}, {0, 0, 390, 844});
    scrollView->setScrollEnabled(false);
    scrollView->setBounces(false);
    scrollView->setContentSize({3 * 390, 844});
    auto button = std::make_shared<ui::Control>(cg::Rect{100, 700, 190, 60});
    scrollView->addSubview(button);
    qmtest::ControlEventRecorder<> taps(*button, ui::ControlEvents::touchUpInside);
    struct Pager {
        ui::ScrollView* scrollView;
        void next() { scrollView->setContentOffset({390, 0}, true); }
    };
    auto pager = std::make_shared<Pager>(Pager{scrollView.get()});
    button->addTarget(pager, &Pager::next, ui::ControlEvents::touchUpInside);

    fingers.tap({195, 730});
    harness.advance(0.1);
    const double first = scrollView->contentOffset().x;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 390);
    fingers.tap({195 - first + 10, 730});  // the button, where it is now
    EXPECT_EQ(taps.records().size(), 2u);
    harness.advance(0.29);
    EXPECT_LT(scrollView->contentOffset().x, 390);
    harness.advance(0.02);
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{390, 0}));
    EXPECT_GE(recorder->count("didScroll"), 20u);
    EXPECT_EQ(recorder->count("willBeginDragging"), 0u);
}

TEST_F(ScrollViewTest, TurningScrollingOffStopsDragsButNotPinches) {
    scrollView->setZoomScale(2);
    scrollView->setScrollEnabled(false);
    recorder->calls.clear();
    fingers.drag({200, 300}, {100, 100});
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{195, 300}));
    fingers.pinch({195, 300}, 100, 150);
    EXPECT_EQ(scrollView->zoomScale(), 3);
}

TEST_F(ScrollViewTest, ABurstOfCtrlWheelStepsIsOneGestureAboutThePointer) {
    fingers.ctrlWheel({100, 150}, 2);
    harness.advance(0.2);
    fingers.ctrlWheel({100, 150}, 2);  // within 0.25 s: the same gesture
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 2);
    // The content point under the pointer stays under it.
    EXPECT_NEAR(scrollView->contentOffset().x, 100, 1e-9);
    EXPECT_NEAR(scrollView->contentOffset().y, 150, 1e-9);
    EXPECT_EQ(recorder->count("willBeginZooming"), 1u);
    EXPECT_EQ(recorder->count("didZoom"), 4u);

    harness.advance(0.24);
    EXPECT_EQ(recorder->count("didEndZooming"), 0u);
    harness.advance(0.02);
    EXPECT_EQ(recorder->calls.back(), "didEndZooming 2");

    fingers.ctrlWheel({100, 150}, -4);  // a second burst: a second gesture, back out
    harness.advance(0.26);
    EXPECT_EQ(recorder->count("willBeginZooming"), 2u);
    EXPECT_EQ(recorder->calls.back(), "didEndZooming 1");
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 1);
}

TEST_F(ScrollViewTest, InsetsMarkNothingForLayoutAndPaintingFollowsTheOffsetWithinTheBounds) {
    window->layoutIfNeeded();
    scrollView->setContentInset({0, 50, 0, 50});
    EXPECT_FALSE(window->needsLayout());
    EXPECT_FALSE(scrollView->needsLayout());

    build({0, 0, 100, 100}, {0, 0, 300, 100});
    auto red = std::make_shared<ui::View>(cg::Rect{50, 0, 50, 100});
    red->setBackgroundColor(ui::Color(1, 0, 0, 1));
    content->addSubview(red);
    EXPECT_TRUE(scrollView->clipsToBounds());
    scrollView->setContentOffset({50, 0});
    const QImage shown = qmtest::snapshot(*window, 1);
    EXPECT_EQ(shown.pixelColor(10, 50), QColor(Qt::red));   // scrolled into the corner
    EXPECT_EQ(shown.pixelColor(60, 50).alpha(), 0);         // beside it: nothing
    scrollView->setContentOffset({0, 0});
    content->setFrame({0, 0, 300, 300});
    red->setFrame({0, 150, 50, 50});  // below the scroll view's bounds: clipped
    EXPECT_EQ(qmtest::snapshot(*window, 1).pixelColor(10, 160).alpha(), 0);
    scrollView->setClipsToBounds(false);
    EXPECT_EQ(qmtest::snapshot(*window, 1).pixelColor(10, 160), QColor(Qt::red));
}

}  // namespace
