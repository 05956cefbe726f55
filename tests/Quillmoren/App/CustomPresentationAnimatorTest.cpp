/*
 * Tests CustomPresentationAnimator against a hand-made transition context with a 390 × 844
 * container. Presenting adds the presented view to the container and sets its frame to the final
 * frame at once. Its presentation layer starts one container height below and slides up over 0.3
 * seconds. Dismissing sets the leaving view's frame one height down while it is still drawn in
 * place, then slides it away. Each transition must report a single completion of true, and only
 * once the animation ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Quillmoren/App/CustomPresentationAnimator.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/View.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// One transition as an animator sees it: a 390 × 844 container, the
// presenting and the presented controller, and every completion it is told.
class RecordedTransition : public ui::ViewControllerContextTransitioning {
public:
    std::shared_ptr<ui::View> containerView() const override { return container; }
    bool isAnimated() const override { return true; }
    std::shared_ptr<ui::ViewController> viewController(ui::TransitionContextKey key) const override {
        // Any key other than from yields the presented controller.
        return key == ui::TransitionContextKey::from ? from : to;
    }
    std::shared_ptr<ui::View> view(ui::TransitionContextKey key) const override {
        return viewController(key)->view();
    }
    cg::Rect finalFrame(const ui::ViewController& controller) const override {
        // Only the presented controller has a final frame, the whole container; any other
        // controller gets an empty rectangle.
        return &controller == to.get() ? cg::Rect{0, 0, 390, 844} : cg::Rect{};
    }
    // Every call is recorded, so a test can check both the count of completions and their values.
    void completeTransition(bool didComplete) override { completions.push_back(didComplete); }

    std::shared_ptr<ui::View> container = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    std::shared_ptr<ui::ViewController> from = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::ViewController> to = std::make_shared<ui::ViewController>();
    std::vector<bool> completions;
};

class CustomPresentationAnimatorTest : public qmtest::HarnessTest {
protected:
    // Where `view` is drawn now.
    static cg::Rect shown(const ui::View& view) { return view.layer()->presentation()->frame(); }

    std::shared_ptr<RecordedTransition> transition = std::make_shared<RecordedTransition>();
};

TEST_F(CustomPresentationAnimatorTest, PresentingSlidesThePresentedViewUpFromOneContainerHeightBelow) {
    CustomPresentationAnimator animator(true);
    // 0.3 seconds, against which the harness advances below.
    EXPECT_EQ(animator.transitionDuration(transition.get()), 0.3);
    animator.animateTransition(transition);
    const auto& presented = *transition->to->view();
    EXPECT_EQ(presented.superview(), transition->container.get());
    qmtest::expectNear(presented.frame(), {0, 0, 390, 844});  // the model is final at once
    qmtest::expectNear(shown(presented), {0, 844, 390, 844});
    // Halfway through, the view is between its start and end, and nothing has completed yet.
    harness.advance(0.15);
    EXPECT_GT(shown(presented).minY(), 0);
    EXPECT_LT(shown(presented).minY(), 844);
    EXPECT_TRUE(transition->completions.empty());
    // 0.15 + 0.16 = 0.31 seconds, just past the 0.3 second duration.
    harness.advance(0.16);
    qmtest::expectNear(shown(presented), {0, 0, 390, 844});
    EXPECT_EQ(transition->completions, std::vector<bool>{true});
}

TEST_F(CustomPresentationAnimatorTest, DismissingSlidesThePresentedViewDownByTheContainersHeight) {
    const auto& leaving = *transition->from->view();
    // Set up as a presented view would be: inside the container at the full frame.
    transition->container->addSubview(transition->from->view());
    transition->from->view()->setFrame({0, 0, 390, 844});
    CustomPresentationAnimator animator(false);
    animator.animateTransition(transition);
    qmtest::expectNear(leaving.frame(), {0, 844, 390, 844});
    qmtest::expectNear(shown(leaving), {0, 0, 390, 844});
    // Dismissing must not load the view of the controller being returned to.
    EXPECT_FALSE(transition->to->isViewLoaded());  // the view beneath is left alone
    // Just past the 0.3 second duration, the leaving view is drawn a full height down and
    // completion has been reported.
    harness.advance(0.31);
    qmtest::expectNear(shown(leaving), {0, 844, 390, 844});
    EXPECT_EQ(transition->completions, std::vector<bool>{true});
}

}  // namespace
}  // namespace qmtest
