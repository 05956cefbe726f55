/*
 * Checks ui::View::animate against the harness clock: a property takes its new value at once while
 * the layer's presentation eases toward it, and the completion runs once at the end, told whether
 * the animation finished. Each test advances the clock by exact steps and reads presentation
 * values, snapshots, hit tests and completion calls at chosen moments. The fixture puts a red
 * 100×100 view in a 200×200 window and notes the start time that completion times are measured
 * from.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <vector>

#include "platform/ca/Layer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

// Each call of a completion: when it ran and what it was told.
struct Completions {
    struct Call {
        double time;
        bool finished;
    };
    std::vector<Call> calls;
    // The returned callback keeps a raw `this`, so the Completions object must outlive every
    // animation it is handed to.
    std::function<void(bool)> record() {
        return [this](bool finished) { calls.push_back({ns::Clock::now(), finished}); };
    }
};

// A view that counts the touches that begin on it.
struct TouchCounter : ui::View {
    using ui::View::View;
    int began = 0;
    void touchesBegan(const ui::TouchSet&, const ui::Event*) override { ++began; }
};

class ViewAnimationTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 200, 200});
    std::shared_ptr<ui::View> view = std::make_shared<ui::View>(cg::Rect{50, 50, 100, 100});
    // Taken before the constructor body runs, so each expected completion time is start plus the
    // animation's duration and delay.
    double start = harness.now();

    ViewAnimationTest() {
        view->setBackgroundColor(ui::Color::red());
        window->addSubview(view);
        // Settles the window and the view before a test animates anything.
        harness.runUntilIdle();
    }
};

TEST_F(ViewAnimationTest, AFadeIsFinalAtOncePaintsHalfwayMidwayAndCompletesAtItsEnd) {
    Completions done;
    ui::View::animate(0.3, [&] { view->setAlpha(0); }, done.record());
    EXPECT_EQ(view->alpha(), 0);

    harness.advance(0.15);
    // The ease-in-out curve is half way at half time.
    EXPECT_NEAR(view->layer()->presentation()->opacity(), 0.5, 1e-6);
    const QImage painted = qmtest::snapshot(*window, 1);
    // Half of 255 is about 127.5, so 128 within 2 allows for rounding in the painted pixel.
    EXPECT_NEAR(painted.pixelColor(100, 100).alpha(), 128, 2);

    // 0.15 + 0.14 = 0.29 s is just short of the end, and the next 0.01 s lands exactly on 0.3 s.
    harness.advance(0.14);
    EXPECT_TRUE(done.calls.empty());
    harness.advance(0.01);
    ASSERT_EQ(done.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(done.calls[0].time, start + 0.3);
    EXPECT_TRUE(done.calls[0].finished);
    EXPECT_EQ(qmtest::snapshot(*window, 1).pixelColor(100, 100).alpha(), 0);
    // A further second shows that the completion never runs twice.
    harness.advance(1);
    EXPECT_EQ(done.calls.size(), 1u);
}

TEST_F(ViewAnimationTest, AnAnimatedViewAndItsSubviewsRefuseTouchesUntilItEnds) {
    auto pad = std::make_shared<TouchCounter>(cg::Rect{0, 0, 200, 200});
    window->insertSubview(pad, 0);
    auto child = std::make_shared<TouchCounter>(cg::Rect{0, 0, 100, 100});
    view->addSubview(child);
    qmtest::TouchInjector finger(*window);

    ui::View::animate(0.3, [&] { view->setCenter({110, 110}); });
    EXPECT_EQ(window->hitTest({100, 100}, nullptr), pad);  // hit testing uses the final frame: still over it
    harness.advance(0.1);
    // The view spans 50..150 before the move and 60..160 after it, so the tap is over the view and
    // its child either way and still reaches the pad beneath, because an animating view refuses
    // touches.
    finger.tap({100, 100});
    EXPECT_EQ(pad->began, 1);
    EXPECT_EQ(child->began, 0);

    // 0.1 + 0.21 = 0.31 s is past the end; the child, now at 60..160 in the window, takes the tap.
    harness.advance(0.21);
    finger.tap({100, 100});
    EXPECT_EQ(child->began, 1);
    EXPECT_EQ(pad->began, 1);
}

TEST_F(ViewAnimationTest, AViewMadeInsideTheBlockTakesItsFirstFrameAsIsAndTakesTouches) {
    std::shared_ptr<TouchCounter> badge;
    ui::View::animate(0.3, [&] {
        badge = std::make_shared<TouchCounter>(cg::Rect{0, 0, 40, 40});
        window->addSubview(badge);
    });
    EXPECT_FALSE(badge->layer()->hasRunningAnimations());
    EXPECT_EQ(window->hitTest({20, 20}, nullptr), badge);
}

TEST_F(ViewAnimationTest, ChainedStepsCompleteAtTheSumOfTheirDurations) {
    Completions done;
    ui::View::animate(0.15, [&] { view->setAlpha(0.5); },
                      [&](bool) { ui::View::animate(0.15, [&] { view->setAlpha(0); }, done.record()); });
    harness.advance(0.29);
    EXPECT_TRUE(done.calls.empty());
    EXPECT_NEAR(view->layer()->presentation()->opacity(), 0, 0.01);
    harness.advance(0.02);
    ASSERT_EQ(done.calls.size(), 1u);
    EXPECT_NEAR(done.calls[0].time, start + 0.3, 1e-6);
}

TEST_F(ViewAnimationTest, ANewerAnimationTakesOverFromTheValueShownAndTheFirstEndsUnfinished) {
    Completions first, second, other;
    ui::View::animate(0.3, [&] { view->setAlpha(0); }, first.record());
    ui::View::animate(0.3, [&] { view->setCenter({60, 60}); }, other.record());
    harness.advance(0.1);
    const double shown = view->layer()->presentation()->opacity();
    EXPECT_NEAR(shown, 1 - 0.2318, 1e-3);  // a third of the way in time

    // Animating the same property again replaces the first fade from the value on screen.
    ui::View::animate(0.3, [&] { view->setAlpha(1); }, second.record());
    EXPECT_NEAR(view->layer()->presentation()->opacity(), shown, 1e-9);  // no jump
    // At 0.3 s the first fade has been cut short and reports false, while the move started beside
    // it runs to its end.
    harness.advance(0.2);
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_FALSE(first.calls[0].finished);
    ASSERT_EQ(other.calls.size(), 1u);
    EXPECT_TRUE(other.calls[0].finished);  // another property of the same view
    EXPECT_TRUE(second.calls.empty());
    // The second fade began at 0.1 s, so it ends at 0.4 s.
    harness.advance(0.1);
    ASSERT_EQ(second.calls.size(), 1u);
    EXPECT_TRUE(second.calls[0].finished);
    EXPECT_EQ(view->layer()->presentation()->opacity(), 1);
}

TEST_F(ViewAnimationTest, ADelayedAnimationHoldsTheOldValueThenRunsAndCompletesAfterBoth) {
    Completions done;
    // A duration of 0.2 s after a delay of 0.1 s: at 0.2 s it is half way in time and so at 0.5,
    // and it completes only after 0.3 s.
    ui::View::animate(0.2, 0.1, [&] { view->setAlpha(0); }, done.record());
    harness.advance(0.09);
    EXPECT_EQ(view->layer()->presentation()->opacity(), 1);
    harness.advance(0.11);
    EXPECT_NEAR(view->layer()->presentation()->opacity(), 0.5, 1e-6);
    harness.advance(0.09);
    EXPECT_TRUE(done.calls.empty());
    harness.advance(0.02);
    EXPECT_EQ(done.calls.size(), 1u);
}

TEST_F(ViewAnimationTest, ACompletionWhoseOwnerIsGoneDoesNothingAndKeepsNothingAlive) {
    struct Owner {
        std::shared_ptr<ui::View> panel = std::make_shared<ui::View>(cg::Rect{0, 0, 10, 10});
        int completions = 0;
    };
    auto owner = std::make_shared<Owner>();
    window->addSubview(owner->panel);
    std::weak_ptr<ui::View> panel = owner->panel;
    bool ran = false;
    ui::View::animate(0.3, [&] { owner->panel->setAlpha(0); },
                      [weak = std::weak_ptr<Owner>(owner), &ran](bool) {
                          ran = true;
                          if (const auto strong = weak.lock()) ++strong->completions;
                      });
    owner->panel->removeFromSuperview();
    owner.reset();
    EXPECT_TRUE(panel.expired());  // the running animation holds no view
    harness.advance(0.3);
    EXPECT_TRUE(ran);
}

TEST_F(ViewAnimationTest, AZeroDurationAnimatesNothingNotEvenAStandaloneLayer) {
    auto loupe = std::make_shared<ca::Layer>();
    loupe->setFrame({0, 0, 10, 10});
    view->layer()->addSublayer(loupe);
    harness.runUntilIdle();  // committed: a change would now animate implicitly
    loupe->setFrame({20, 0, 10, 10});
    EXPECT_TRUE(loupe->hasRunningAnimations());

    Completions done;
    // A zero duration sets every change at once and also stops the implicit move already running
    // on the standalone layer.
    ui::View::animate(0, [&] {
        loupe->setFrame({40, 40, 20, 20});
        view->setAlpha(0.5);
    }, done.record());
    EXPECT_FALSE(loupe->hasRunningAnimations());  // the running implicit move is cut short too
    EXPECT_EQ(loupe->presentation()->frame(), (cg::Rect{40, 40, 20, 20}));
    EXPECT_FALSE(view->layer()->hasRunningAnimations());
    harness.runUntilIdle();
    // The completion has run by the time the harness is idle, and it reports finished.
    ASSERT_EQ(done.calls.size(), 1u);
    EXPECT_TRUE(done.calls[0].finished);
}

TEST_F(ViewAnimationTest, FramesThatLayoutAndStandaloneLayersChangeInsideTheBlockAnimateWithIt) {
    struct Bar : ui::View {
        using ui::View::View;
        std::shared_ptr<ui::View> item = std::make_shared<ui::View>();
        std::shared_ptr<ca::Layer> mark = std::make_shared<ca::Layer>();
        void layoutSubviews() override { item->setFrame({0, 0, bounds().size.width, 10}); }
    };
    auto bar = std::make_shared<Bar>(cg::Rect{0, 0, 100, 40});
    bar->addSubview(bar->item);
    bar->layer()->addSublayer(bar->mark);
    window->addSubview(bar);
    harness.runUntilIdle();
    EXPECT_EQ(bar->item->frame().size.width, 100);

    ui::View::animate(0.4, [&] {
        bar->setFrame({0, 0, 200, 40});
        // Laying out inside the block brings the item's new width into the same animation; without
        // it the layout would come later, outside the block.
        bar->layoutIfNeeded();
        bar->mark->setFrame({100, 0, 10, 10});
    });
    EXPECT_EQ(bar->item->frame().size.width, 200);
    // 0.1 of 0.4 s is a quarter of the time: the item grows from 100 toward 200 and the mark moves
    // from 0 toward 100, each by 12.916.
    harness.advance(0.1);
    // A quarter of the time is 12.9 % of the way on the ease-in-out curve,
    // for the laid-out frame and the standalone layer alike.
    EXPECT_NEAR(bar->item->layer()->presentation()->frame().size.width, 100 + 12.916, 0.01);
    EXPECT_NEAR(bar->mark->presentation()->frame().origin.x, 12.916, 0.01);
    harness.advance(0.3);
    EXPECT_FALSE(bar->item->layer()->hasRunningAnimations());
    EXPECT_FALSE(bar->mark->hasRunningAnimations());
}

}  // namespace
