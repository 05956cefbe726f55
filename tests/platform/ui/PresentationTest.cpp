/*
 * Exercises modal presentation and dismissal of view controllers in one window. Each
 * RecordingController writes its lifecycle callbacks into a shared Log, and completions are pushed
 * into the same log, so each test checks the exact order of events. The harness's clock is
 * advanced by hand: part of a transition shows the sliding card and fading backdrop partway, and
 * finishTransitions runs whatever is left. The tests also check which views stay in the window's
 * subview list, how presenters are chosen inside containers, which requests are refused or made to
 * wait, and how touches are held while a transition runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingController.h"
#include "platform/ca/Layer.h"
#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Control.h"
#include "platform/ui/Controllers/PresentationContainerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using qmtest::Log;
using qmtest::RecordingController;
using Style = ui::ModalPresentationStyle;
// Tests advance by half of this to see a transition partway, and by all of it to reach its end.
constexpr double duration = ui::ViewController::transitionDuration;

// The root controller is installed in the window by SetUp, so every presentation starts from a
// window that is on screen.
class PresentationTest : public qmtest::HarnessTest {
protected:
    // The log is cleared after the root is installed, so each expected Log holds only what the
    // test itself caused.
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log->clear();
    }

    // Full screen is the default style; sheet tests pass automatic or pageSheet.
    std::shared_ptr<RecordingController> make(const std::string& name, Style style = Style::fullScreen) {
        auto controller = std::make_shared<RecordingController>(name, log);
        controller->setModalPresentationStyle(style);
        return controller;
    }
    // The lambda holds its own copy of the log pointer, so a completion logged after the test body
    // has moved on still lands in the same log, after the lifecycle entries it follows.
    std::function<void()> logCompletion(const std::string& name) {
        return [log = log, name] { log->push_back(name + " completion"); };
    }
    // This runs every transition still pending on this window to its end.
    void finish() { qmtest::finishTransitions(harness, *window); }
    // What shows a presented controller's view: its card in the container.
    static const ca::Layer& cardLayer(ui::ViewController& controller) {
        // A presented view sits inside a card view. The card's layer carries the slide, so the
        // tests read the presentation layer's transform from it, not from the controller's own
        // view.
        return *controller.view()->superview()->layer();
    }

    // Members are initialised in the order they are declared, and root's initialiser uses log, so
    // log must stay declared above root.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<RecordingController> root = std::make_shared<RecordingController>("root", log);
};

TEST_F(PresentationTest, AFullScreenPresentationSlidesUpThenTakesTheCoveredViewsOffTheWindow) {
    auto shown = make("A");
    ASSERT_TRUE(root->present(shown, true, logCompletion("A")));
    // Everything up to layout happens at once, before any time passes. The layout is 390x844, the
    // whole screen, because a full-screen presentation takes the screen.
    EXPECT_EQ(*log, (Log{"A viewDidLoad", "root will-disappear animated", "A will-appear animated", "A layout 390x844"}));
    EXPECT_EQ(root->presentedViewController(), shown);
    EXPECT_EQ(shown->presentingViewController(), root);
    EXPECT_EQ(shown->view()->window(), window.get());
    // At the start the card is shifted down by one screen height (844), so it begins just off the
    // bottom edge.
    EXPECT_EQ(cardLayer(*shown).presentation()->affineTransform().ty, 844);

    log->clear();
    harness.advance(duration / 2);
    const double halfway = cardLayer(*shown).presentation()->affineTransform().ty;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 844);
    // Partway through, the covered root view is still in the window; only at the end is it taken
    // off.
    EXPECT_EQ(root->view()->window(), window.get());
    EXPECT_TRUE(log->empty());

    harness.advance(duration / 2);
    EXPECT_EQ(*log, (Log{"root did-disappear animated", "A did-appear animated", "A completion"}));
    // After the slide, the root view no longer has a superview, because the full-screen card now
    // covers it.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(cardLayer(*shown).presentation()->affineTransform().ty, 0);
    // Converting the view's bounds into window coordinates shows that it fills the window exactly.
    EXPECT_EQ(shown->view()->convertTo(shown->view()->bounds(), nullptr), window->bounds());
    // The window ignores touches while the transition runs and takes them again when it ends.
    EXPECT_FALSE(window->isIgnoringTouches());
}

TEST_F(PresentationTest, UnanimatedTransitionsEndOnTheNextTurnOfTheMainQueue) {
    auto shown = make("A");
    ASSERT_TRUE(root->present(shown, false, logCompletion("A")));
    // With no animation, the will- and layout callbacks are still synchronous. The did- callbacks
    // and the completion wait for the main queue to run.
    EXPECT_EQ(log->back(), "A layout 390x844");
    const double start = harness.now();
    harness.runUntilIdle();
    EXPECT_EQ(log->back(), "A completion");

    log->clear();
    shown->dismiss(false, logCompletion("dismissal"));
    EXPECT_EQ(*log, (Log{"A will-disappear", "root will-appear", "root layout 390x844"}));
    harness.runUntilIdle();
    EXPECT_EQ(*log, (Log{"A will-disappear", "root will-appear", "root layout 390x844", "A did-disappear",
                         "root did-appear", "dismissal completion"}));
    // The clock is read before and after: unanimated transitions take no time at all.
    EXPECT_EQ(harness.now(), start);
}

TEST_F(PresentationTest, ASheetRisesOverADimmedBackdropAndLeavesThePresenterOnScreen) {
    // With 47 at the top and 34 at the bottom, the sheet's frame starts at y = 57 and is 844 − 57
    // = 787 tall, which matches the layout logged below.
    ui::Screen::main().setSafeAreaInsets({47, 0, 34, 0});
    auto button = std::make_shared<ui::Control>(cg::Rect{0, 0, 390, 100});
    root->view()->addSubview(button);
    qmtest::ControlEventRecorder<> taps(*button, ui::ControlEvents::touchUpInside);

    auto sheet = make("S", Style::automatic);
    ASSERT_TRUE(root->present(sheet, true));
    harness.advance(duration / 2);
    // The container is the last subview of the window, and its first subview is the backdrop.
    const auto* backdrop = window->subviews().back()->subviews().front().get();
    EXPECT_GT(backdrop->layer()->presentation()->opacity(), 0);
    // Halfway through, the backdrop is fading in: more than 0 but below the full dimmed alpha.
    EXPECT_LT(backdrop->layer()->presentation()->opacity(), ui::PresentationContainerView::dimmedAlpha);
    finish();
    // The root logs no will-disappear, because a sheet leaves its presenter on screen.
    EXPECT_EQ(*log, (Log{"S viewDidLoad", "S will-appear animated", "S layout 390x787", "S did-appear animated"}));
    EXPECT_EQ(sheet->view()->convertTo(sheet->view()->bounds(), nullptr), (cg::Rect{0, 57, 390, 787}));
    EXPECT_EQ(backdrop->alpha(), ui::PresentationContainerView::dimmedAlpha);
    EXPECT_EQ(root->view()->window(), window.get());
    // A tap above the sheet lands on the backdrop, not on the screen beneath.
    qmtest::TouchInjector(*window).tap({195, 30});
    EXPECT_TRUE(taps.records().empty());

    log->clear();
    sheet->dismiss(true);
    finish();
    EXPECT_EQ(*log, (Log{"S will-disappear animated", "S did-disappear animated"}));
    qmtest::TouchInjector(*window).tap({195, 30});
    // Once the sheet is dismissed, the same tap reaches the button below it.
    EXPECT_EQ(taps.records().size(), 1u);
}

TEST_F(PresentationTest, AFullScreenPresentationOverASheetCoversBothAndUncoversBoth) {
    auto sheet = make("S", Style::pageSheet);
    auto full = make("F");
    ASSERT_TRUE(root->present(sheet, false));
    finish();
    log->clear();
    ASSERT_TRUE(sheet->present(full, false));
    finish();
    // The sheet and the root are both covered, so both get disappear callbacks, in that order.
    EXPECT_EQ(*log, (Log{"F viewDidLoad", "S will-disappear", "root will-disappear", "F will-appear",
                         "F layout 390x844", "S did-disappear", "root did-disappear", "F did-appear"}));
    // Only the full-screen card is left in the window.
    ASSERT_EQ(window->subviews().size(), 1u);

    log->clear();
    sheet->dismiss(false);  // S presents F: F goes
    finish();
    // The root lays out again when it comes back, and the sheet, whose size did not change, does
    // not.
    EXPECT_EQ(*log, (Log{"F will-disappear", "root will-appear", "S will-appear", "root layout 390x844",
                         "F did-disappear", "root did-appear", "S did-appear"}));
    // The root comes back at index 0 and the sheet's container above it, as they were before F was
    // shown.
    ASSERT_EQ(window->subviews().size(), 2u);
    EXPECT_EQ(window->subviews()[0], root->view());
    EXPECT_TRUE(sheet->view()->isDescendant(window->subviews()[1].get()));
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, DismissingAStackUncoversThePresenterOnceAndReleasesTheStack) {
    // Weak pointers let the test check that the window lets go of A and B once they are dismissed.
    std::weak_ptr<ui::ViewController> lower, upper;
    {
        auto a = make("A");
        auto b = make("B", Style::pageSheet);
        lower = a;
        upper = b;
        ASSERT_TRUE(root->present(a, false));
        finish();
        ASSERT_TRUE(a->present(b, false));
        finish();
    }
    log->clear();
    // Asking the root to dismiss removes everything above it, A and B together.
    root->dismiss(true, logCompletion("dismissal"));
    root->dismiss(true, logCompletion("second"));  // the same controller again: ignored
    EXPECT_EQ(*log, (Log{"B will-disappear animated", "A will-disappear animated", "root will-appear animated",
                         "root layout 390x844"}));
    // The uncovered view comes back beneath the sheet as it slides away.
    ASSERT_EQ(window->subviews().size(), 2u);
    EXPECT_EQ(window->subviews()[0], root->view());
    // The call returns the time it took to finish: one duration, so the whole stack leaves in one
    // transition, not one per controller.
    EXPECT_NEAR(qmtest::finishTransitions(harness, *window), duration, 1e-6);
    EXPECT_EQ(*log, (Log{"B will-disappear animated", "A will-disappear animated", "root will-appear animated",
                         "root layout 390x844", "B did-disappear animated", "A did-disappear animated",
                         "root did-appear animated", "dismissal completion"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{root->view()}));
    // Once the transition ends, nothing holds the dismissed controllers any more.
    EXPECT_TRUE(lower.expired());
    EXPECT_TRUE(upper.expired());
}

TEST_F(PresentationTest, AControllerInsideContainersPresentsFromTheOutermostOneAndDismissesWhatItBelongsTo) {
    // The root holds a child; a presented container holds another.
    auto rootChild = make("rc");
    root->addChild(rootChild);
    auto box = make("box");
    auto inner = make("inner");
    box->addChild(inner);
    ASSERT_TRUE(rootChild->present(box, false));
    finish();
    EXPECT_EQ(root->presentedViewController(), box);
    EXPECT_EQ(rootChild->presentedViewController(), box);
    // The presentation is made from the outermost container, the root, so the root is the
    // presenter even though the child asked.
    EXPECT_EQ(inner->presentingViewController(), root);

    auto top = make("top");
    ASSERT_TRUE(inner->present(top, false));
    finish();
    // The inner controller's request goes to its container, box, which is what was presented.
    EXPECT_EQ(top->presentingViewController(), box);

    // The inner controller's container presents something: that goes.
    inner->dismiss(false);
    finish();
    EXPECT_EQ(box->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), box);
    // Now it presents nothing: the presented container goes, as a whole.
    inner->dismiss(false);
    finish();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(box->presentingViewController(), nullptr);
    // Dismissing box does not take inner out of box: the parent link survives.
    EXPECT_EQ(inner->parent(), box.get());
}

TEST_F(PresentationTest, ARefusedPresentationShowsNothingAndRunsNoCompletion) {
    auto shown = make("A");
    ASSERT_TRUE(root->present(shown, false));
    finish();
    auto elsewhere = std::make_shared<ui::Window>();
    auto otherRoot = make("other");
    elsewhere->setRootViewController(otherRoot);
    auto child = make("child");
    otherRoot->addChild(child);
    auto moving = make("moving");

    struct Case {
        const char* what;
        std::shared_ptr<ui::ViewController> presenter;
        std::shared_ptr<ui::ViewController> presented;
    };
    const std::vector<Case> cases{
        {"a presenter that presents already", root, make("B")},
        {"a presenter in no window", make("loose"), make("B")},
        {"a controller presented already", otherRoot, shown},
        {"another window's root", shown, otherRoot},
        {"a child of another controller", shown, child},
        {"itself", shown, shown},
        {"nothing", shown, nullptr},
    };
    for (const auto& c : cases) {
        int completions = 0;
        // The counter is captured by reference, so a completion run later, for example during
        // finish(), would still be counted.
        EXPECT_FALSE(c.presenter->present(c.presented, true, [&] { ++completions; })) << c.what;
        finish();
        EXPECT_EQ(completions, 0) << c.what;
        // A refused request must not leave the window ignoring touches.
        EXPECT_FALSE(window->isIgnoringTouches()) << c.what;
    }
    EXPECT_EQ(root->presentedViewController(), shown);
    EXPECT_EQ(shown->presentedViewController(), nullptr);
    EXPECT_EQ(otherRoot->presentedViewController(), nullptr);

    // While a presentation runs, nothing else is presented in its window.
    ASSERT_TRUE(shown->present(moving, true));
    auto late = make("late");
    // moving's own presentation is still running, so a new request in the same window is refused.
    EXPECT_FALSE(moving->present(late, true));
    finish();
    // A refused controller never loads its view.
    EXPECT_FALSE(late->isViewLoaded());
    EXPECT_EQ(moving->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, ADismissalAskedDuringAPresentationWaitsForIt) {
    std::weak_ptr<ui::ViewController> weak;
    {
        auto shown = make("A");
        weak = shown;
        ASSERT_TRUE(root->present(shown, true, logCompletion("A")));
        shown->dismiss(true, logCompletion("dismissal"));
    }
    log->clear();
    harness.advance(duration);
    // The dismissal starts as soon as the presentation's completion has run, with no gap in time.
    EXPECT_EQ(*log, (Log{"root did-disappear animated", "A did-appear animated", "A completion",
                         "A will-disappear animated", "root will-appear animated", "root layout 390x844"}));
    EXPECT_NEAR(qmtest::finishTransitions(harness, *window), duration, 1e-6);
    EXPECT_EQ(log->back(), "dismissal completion");
    // After the queued dismissal finishes, nothing holds A any more.
    EXPECT_TRUE(weak.expired());
}

TEST_F(PresentationTest, APresentationAskedDuringADismissalWaitsForItAndGoesAhead) {
    auto first = make("A");
    ASSERT_TRUE(root->present(first, true));
    finish();
    log->clear();

    root->dismiss(true, logCompletion("dismissal"));
    auto next = make("B");
    // A presentation asked for during a dismissal is accepted and waits for the dismissal to end.
    EXPECT_TRUE(root->present(next, true, logCompletion("B")));
    EXPECT_FALSE(root->present(make("C"), true));  // one waits at a time
    // B does not load until its turn comes, and the root still presents A until then.
    EXPECT_FALSE(next->isViewLoaded());
    EXPECT_EQ(root->presentedViewController(), first);

    harness.advance(duration);
    EXPECT_EQ(*log, (Log{"A will-disappear animated", "root will-appear animated", "root layout 390x844",
                         "A did-disappear animated", "root did-appear animated", "dismissal completion",
                         "B viewDidLoad", "root will-disappear animated", "B will-appear animated",
                         "B layout 390x844"}));
    EXPECT_EQ(root->presentedViewController(), next);
    // B's own transition now holds the touches.
    EXPECT_TRUE(window->isIgnoringTouches());
    harness.advance(duration);
    EXPECT_EQ(log->back(), "B completion");
    EXPECT_FALSE(window->isIgnoringTouches());
}

// Views added to the window itself stay below the presented sheet, even a view added after the
// sheet was shown.
TEST_F(PresentationTest, PresentedViewsLieAboveTheViewsAddedToTheWindow) {
    auto before = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    window->addSubview(before);
    auto sheet = make("S", Style::pageSheet);
    ASSERT_TRUE(root->present(sheet, false));
    finish();
    auto after = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    window->addSubview(after);

    const auto& subviews = window->subviews();
    ASSERT_EQ(subviews.size(), 4u);
    EXPECT_EQ(subviews[0], root->view());
    EXPECT_EQ(subviews[1], before);
    EXPECT_EQ(subviews[2], after);
    EXPECT_TRUE(sheet->view()->isDescendant(subviews[3].get()));
    // Hit testing in the middle of the screen finds the sheet's view first.
    EXPECT_EQ(window->hitTest({195, 400}, nullptr), sheet->view());

    // A new root goes beneath the window's own views, and takes nothing
    // presented with it.
    auto replacement = make("new");
    window->setRootViewController(replacement);
    // The sheet's container is gone from the window; the new root takes index 0, below the views
    // added earlier.
    EXPECT_EQ(subviews, (std::vector<std::shared_ptr<ui::View>>{replacement->view(), before, after}));
}

TEST_F(PresentationTest, NoTouchIsDeliveredFromTheRequestUntilTheTransitionEnds) {
    auto button = std::make_shared<ui::Control>(cg::Rect{0, 700, 390, 144});
    root->view()->addSubview(button);
    qmtest::ControlEventRecorder<> events(*button, ui::ControlEvents::allTouchEvents);
    qmtest::TouchInjector fingers(*window);
    const cg::Point onButton{195, 800};

    // A touch down before a sheet is asked for is held still, and cancelled
    // when it lifts during the transition.
    fingers.down(onButton, 1);
    ASSERT_TRUE(root->present(make("S", Style::pageSheet), true));
    fingers.move({195, 790}, 1);
    fingers.up(1);
    // The finger that was down before the request is not moved by the move event; it ends with a
    // cancel, not a touchUpInside.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"touchDown", "touchCancel"}));
    // One coming down during it is dropped for its whole life; a finger
    // whose lift never came is new when it comes down again.
    fingers.down({195, 100}, 2);
    fingers.down({195, 100}, 4);
    // While the sheet is moving in, no touch is delivered anywhere in the window.
    EXPECT_FALSE(qmtest::touchIsDelivered(*window, {195, 400}));
    finish();
    fingers.up(2);
    // Finger 2 lifts only after the transition, yet it stays dropped until that lift; after it,
    // touches are delivered again.
    EXPECT_TRUE(qmtest::touchIsDelivered(*window, {195, 400}));
    const auto touchesBefore = window->activeTouches().size();
    fingers.down({195, 100}, 4);
    // Finger 4 never lifted, but its second down counts as one new active touch.
    EXPECT_EQ(window->activeTouches().size(), touchesBefore + 1);
    fingers.up(4);

    // A full-screen presentation cancels the touches on the views it
    // covers when it takes them off the window.
    events.clear();
    // The window's root is root, so this dismisses the sheet shown above.
    window->rootViewController()->dismiss(false);
    finish();
    fingers.down(onButton, 3);
    ASSERT_TRUE(root->present(make("F"), true));
    harness.advance(duration / 2);
    // Halfway through there is no cancel yet: the covered views are still in the window.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"touchDown"}));
    finish();
    EXPECT_EQ(events.names(), (std::vector<std::string>{"touchDown", "touchCancel"}));
    fingers.up(3);
    // Once the finger lifts, the window has no touch left to track.
    EXPECT_TRUE(window->activeTouches().empty());

    // Other transitions hold the touches the same way.
    auto hold = window->beginIgnoringTouches();
    EXPECT_FALSE(qmtest::touchIsDelivered(*window, {195, 400}));
    hold.reset();
    EXPECT_TRUE(qmtest::touchIsDelivered(*window, {195, 400}));
}

}  // namespace
