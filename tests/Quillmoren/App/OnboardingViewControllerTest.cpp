/*
 * Drives the onboarding pager through taps and drags on the fixture's window and checks where its
 * scroll offset ends. Continue moves one page width per tap with an animation and, on the last
 * page, reports to the finish delegate instead of scrolling; two quick first-page taps still stop
 * on page 2, and a drag moves nothing. Other tests cover relayout on a size change, a delegate
 * gone before the last tap, the factory's weak delegate and nothing outliving the screen, and
 * archive construction stopping the program.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/App/OnboardContentRecapView.h"
#include "Quillmoren/App/OnboardContentReviewView.h"
#include "Quillmoren/App/SplashViewController.h"
#include "platform/ns/Coder.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/ScrollView.h"
#include "tests/Quillmoren/App/OnboardingTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

constexpr double W = 390, H = 844;

// Passes each tap on the first page's "Continue" on to the onboarding,
// counting them.
class CountingFirstPageDelegate : public OnboardContentViewADelegate {
public:
    // Holds the onboarding weakly, so this delegate on page A keeps no screen alive; each tap is
    // counted and then forwarded while the onboarding lives.
    explicit CountingFirstPageDelegate(std::weak_ptr<OnboardingViewController> onboarding)
        : onboarding(std::move(onboarding)) {}
    void onboardContentViewADidTapContinue(OnboardContentViewA& view) override {
        ++taps;
        if (const auto target = onboarding.lock()) target->onboardContentViewADidTapContinue(view);
    }
    std::weak_ptr<OnboardingViewController> onboarding;
    int taps = 0;
};

TEST_F(OnboardingTest, ContinueStepsThroughThePagesAndTheLastOneFinishes) {
    show();
    EXPECT_EQ(onboarding->contentViews.size(), 3u);
    EXPECT_EQ(offset(), (cg::Point{0, 0}));

    tapContinue(0);
    // Half the animation: the offset must lie strictly between 0 and one page width.
    harness.advance(ui::ScrollMotion::animatedOffsetDuration / 2);
    EXPECT_GT(offset().x, 0);  // on its way, animated
    EXPECT_LT(offset().x, W);
    settle();
    // Page 2 starts at x = 390.
    EXPECT_EQ(offset(), (cg::Point{W, 0}));

    tapContinue(1);
    settle();
    // 2 × 390 = 780, the third page.
    EXPECT_EQ(offset(), (cg::Point{2 * W, 0}));
    EXPECT_TRUE(recorder->finished.empty());

    tapContinue(2);
    harness.advance(ui::ScrollMotion::animatedOffsetDuration / 2);
    EXPECT_EQ(offset(), (cg::Point{2 * W, 0}));  // the last page does not scroll
    settle();
    EXPECT_EQ(offset(), (cg::Point{2 * W, 0}));
    // Exactly one finish report, naming this controller.
    ASSERT_EQ(recorder->finished.size(), 1u);
    EXPECT_EQ(recorder->finished[0], onboarding.get());
}

TEST_F(OnboardingTest, TwoQuickTapsOnTheFirstPageBothLandAndStayOnTheSecondPage) {
    show();
    // The counter replaces page A's delegate and forwards each tap to the onboarding.
    auto counter = std::make_shared<CountingFirstPageDelegate>(onboarding);
    pageA().delegate = counter;
    tapContinue(0);
    harness.advance(0.05);  // the pager has barely moved: the button is still under the finger
    tapContinue(0);
    settle();
    EXPECT_EQ(counter->taps, 2);
    EXPECT_EQ(offset(), (cg::Point{W, 0}));  // a fixed page, not one further
    // Five more seconds bring no late second move.
    harness.advance(5);
    EXPECT_EQ(offset(), (cg::Point{W, 0}));
}

TEST_F(OnboardingTest, ADragOnThePagerMovesNothing) {
    show();
    const auto& pager = *onboarding->scrollView;
    EXPECT_FALSE(pager.isScrollEnabled());
    EXPECT_FALSE(pager.bounces());
    EXPECT_FALSE(pager.showsHorizontalScrollIndicator());
    EXPECT_FALSE(pager.showsVerticalScrollIndicator());

    // A drag left and then down, with the offset checked after each 0.02 s step.
    finger->down({350, 300});
    for (const cg::Point to : {cg::Point{250, 300}, cg::Point{40, 320}, cg::Point{40, 600}}) {
        finger->move(to);
        harness.advance(0.02);
        EXPECT_EQ(offset(), (cg::Point{0, 0}));
    }
    finger->up();
    settle();
    EXPECT_EQ(offset(), (cg::Point{0, 0}));
}

TEST_F(OnboardingTest, ASizeChangeLaysOutThePagesAgainButKeepsTheOffset) {
    show();
    const auto& pager = *onboarding->scrollView;
    // Three pages side by side: content 1170 × 844, page i at x = 390 i.
    EXPECT_EQ(pager.contentSize(), (cg::Size{3 * W, H}));
    for (std::size_t i = 0; i < 3; ++i)
        qmtest::expectNear(onboarding->contentViews[i]->frame(), {W * double(i), 0, W, H});

    tapContinue(0);
    settle();
    // After moving to page 2, a 320 × 568 window gives content 960 × 568 and pages at x = 320 i,
    // yet the offset stays at 390, the old page width.
    window->setFrame({0, 0, 320, 568});
    window->layoutIfNeeded();
    EXPECT_EQ(pager.frame(), (cg::Rect{0, 0, 320, 568}));
    EXPECT_EQ(pager.contentSize(), (cg::Size{960, 568}));
    for (std::size_t i = 0; i < 3; ++i)
        qmtest::expectNear(onboarding->contentViews[i]->frame(), {320 * double(i), 0, 320, 568});
    EXPECT_EQ(offset(), (cg::Point{W, 0}));
}

TEST_F(OnboardingTest, TheLastContinueDoesNothingOnceTheDelegateIsGone) {
    show();
    tapContinue(0);
    settle();
    tapContinue(1);
    settle();
    // Expiry after reset shows the controller kept no strong reference to its delegate.
    std::weak_ptr<FinishRecorder> gone = recorder;
    recorder.reset();
    EXPECT_TRUE(gone.expired());
    tapContinue(2);
    settle();
    // The last Continue still does not scroll with no delegate left to tell.
    EXPECT_EQ(offset(), (cg::Point{2 * W, 0}));
}

TEST_F(OnboardingTest, TheFactorySetsTheDelegateWeaklyAndNothingOutlivesTheScreen) {
    // An empty resolver pointer is enough for the factory.
    auto resolverStandIn = std::shared_ptr<Resolver>();
    auto made = makeOnboardingViewController(resolverStandIn, recorder);
    EXPECT_EQ(made->delegate.lock(), recorder);
    ASSERT_TRUE(made->model);
    ASSERT_TRUE(made->wireframe);
    EXPECT_TRUE(made->contentViews.empty());  // until the view loads
    EXPECT_FALSE(made->scrollView);

    show();
    // Weak pointers to the screen and its third page; dropping the fixture's onboarding, window
    // and finger mid-animation must free both.
    std::weak_ptr<OnboardingViewController> screen = onboarding;
    std::weak_ptr<ui::View> page = onboarding->contentViews[2];
    tapContinue(0);
    onboarding.reset();
    window.reset();
    finger.reset();
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(page.expired());
    settle();  // the pager's motion ended with it

    std::weak_ptr<FinishRecorder> weakRecorder = recorder;
    recorder.reset();
    EXPECT_TRUE(weakRecorder.expired());
    EXPECT_FALSE(made->delegate.lock());
}

TEST(OnboardingArchiveTest, BuildingTheseScreensAndViewsFromAnArchiveStopsTheProgram) {
    // The threadsafe style re-runs the test binary for each death check instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A regular expression, hence the escaped parentheses.
    const char* message = "Fatal error: init\\(coder:\\) has not been implemented";
    const ns::Coder coder;
    // Each type's archive constructor must stop the program with the same message.
    EXPECT_DEATH(SplashViewController{coder}, message);
    EXPECT_DEATH(OnboardingViewController{coder}, message);
    EXPECT_DEATH(OnboardContentViewA{coder}, message);
    EXPECT_DEATH(OnboardContentViewB{coder}, message);
    EXPECT_DEATH(OnboardContentViewC{coder}, message);
    EXPECT_DEATH(OnboardContentRecapView{coder}, message);
    EXPECT_DEATH(OnboardContentReviewView{coder}, message);
}

}  // namespace
}  // namespace qmtest
