// The before/after demonstration's sweep and touches, and the empty segment view.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "Quillmoren/Editor/AnimationView.h"
#include "Quillmoren/Editor/SegmentView.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace quillmoren {
namespace {

// Puts a 300 × 400 demonstration view at (50, 50) in the window, so a window x of 50 + d means a
// divider at d.
class AnimationViewTest : public qmtest::HarnessTest {
protected:
    static constexpr double width = 300, height = 400;

    AnimationViewTest() {
        window->addSubview(view);
        window->layoutIfNeeded();
    }

    // Where the line, the knob and the mask's edge show now; they must agree.
    double divider() const {
        // Reads the presentation layers, which show the animated on-screen position rather than
        // the model value. It also checks that the line, knob and mask edge move as one.
        const double line = view->lineLayer->presentation()->position().x;
        EXPECT_EQ(view->sliderLayer->presentation()->position().x, line);
        EXPECT_EQ(view->maskLayer->presentation()->position().x, line);
        return line;
    }
    // True only while all three layers carry the animation under sweepKey.
    bool sweeping() const {
        return view->lineLayer->animation(AnimationView::sweepKey) &&
               view->sliderLayer->animation(AnimationView::sweepKey) &&
               view->maskLayer->animation(AnimationView::sweepKey);
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect(0, 0, 400, 500));
    std::shared_ptr<AnimationView> view = std::make_shared<AnimationView>(cg::Rect(50, 50, width, height));
    qmtest::TouchInjector finger{*window};
};

TEST_F(AnimationViewTest, TheLayersFillTheViewWithTheLineAndKnobOnTheDivider) {
    const auto& sublayers = view->layer()->sublayers();
    ASSERT_EQ(sublayers.size(), 4u);
    EXPECT_EQ(sublayers[0], view->blurLayer);  // the retouched picture beneath
    EXPECT_EQ(sublayers[1], view->originalLayer);
    // The original picture shows only where its mask lies. The mask's frame ends at the divider,
    // so the original shows to its left over the retouched one.
    EXPECT_EQ(view->originalLayer->mask(), view->maskLayer);
    for (const auto& picture : {view->blurLayer, view->originalLayer}) {
        EXPECT_EQ(picture->frame(), (cg::Rect{0, 0, width, height}));
        EXPECT_EQ(picture->contentsGravity(), ca::ContentsGravity::resizeAspectFill);
        EXPECT_TRUE(picture->masksToBounds());
    }
    EXPECT_EQ(view->originalLayer->contents(), ui::AssetCatalog::image("main-portrait-original")->cgImage());
    EXPECT_EQ(view->blurLayer->contents(), ui::AssetCatalog::image("main-portrait-filtered")->cgImage());
    EXPECT_EQ(view->lineLayer->bounds().size, (cg::Size{2, height}));
    EXPECT_EQ(view->lineLayer->backgroundColor(), ui::AssetCatalog::color("app_acColor"));
    EXPECT_EQ(view->sliderLayer->bounds().size, ui::AssetCatalog::image("main-knob")->size());
    EXPECT_EQ(view->sliderLayer->position().y, height / 2);
    EXPECT_EQ(view->maskLayer->frame(), (cg::Rect{-width, 0, width, height}));  // its right edge at the divider
}

TEST_F(AnimationViewTest, TheDividerSweepsThereAndBackEverySixSeconds) {
    // Sampled every 1.5 s, the divider goes 0 → 300 in 3 s and back in another 3 s, two full
    // cycles.
    const double expected[] = {0, width / 2, width, width / 2, 0, width / 2, width, width / 2, 0};
    for (const double x : expected) {
        EXPECT_NEAR(divider(), x, 1e-6) << harness.now() - qmtest::Harness::startTime;
        harness.advance(1.5);
    }
    EXPECT_TRUE(sweeping());
}

TEST_F(AnimationViewTest, ATouchHoldsTheDividerWithinTheViewAndLiftingCancellingOrLayoutSweepAgain) {
    harness.advance(1);
    // After 1 s of sweep, a press at window x 170 takes the divider to 120 at once and removes the
    // sweep.
    finger.down({50 + 120, 200});
    EXPECT_FALSE(sweeping());
    EXPECT_EQ(divider(), 120);
    EXPECT_FALSE(view->lineLayer->hasRunningAnimations());  // no implicit slide either
    const struct {
        double windowX, divider;
    } moves[] = {{50 + 80, 80}, {50 - 20, 0}, {50 + width + 20, width}, {50 + 10, 10}};
    for (const auto& move : moves) {
        finger.move({move.windowX, 200});
        harness.advance(0.5);
        EXPECT_EQ(divider(), move.divider) << move.windowX;
    }
    // Lifting restarts the sweep from the left edge: at 100 points per second, 0.75 s later the
    // divider is at 75.
    finger.up();
    EXPECT_TRUE(sweeping());
    EXPECT_EQ(divider(), 0);  // from the left edge again
    harness.advance(0.75);
    EXPECT_NEAR(divider(), width / 4, 1e-6);

    finger.down({50 + 200, 200});
    EXPECT_EQ(divider(), 200);
    finger.cancel();
    EXPECT_TRUE(sweeping());

    finger.down({50 + 200, 200});
    // A layout pass restarts the sweep even with the finger still down.
    view->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_TRUE(sweeping());
    EXPECT_EQ(divider(), 0);
    finger.up();
}

TEST_F(AnimationViewTest, SnapshotMidSweep) {
    // After 1.5 s the divider is at 150, which at snapshot scale 2 is pixel column 300, the
    // int(width) sampled below.
    harness.advance(1.5);  // the divider in the middle
    const QImage image = qmtest::snapshot(*view, 2);
    EXPECT_FALSE(qmtest::writeSnapshot(image, "animation-view-mid-sweep").empty());
    // The accent line down the middle.
    const auto accent = *ui::AssetCatalog::color("app_acColor");
    double r = 0, g = 0, b = 0, a = 0;
    accent.getRed(r, g, b, a);
    const QColor line = image.pixelColor(int(width), 20);
    EXPECT_NEAR(line.redF(), r, 0.02);
    EXPECT_NEAR(line.greenF(), g, 0.02);
    EXPECT_NEAR(line.blueF(), b, 0.02);
}

// Construction leaves both segment view pointers empty and builds no subviews or sublayers.
TEST(SegmentViewTest, ConstructionAddsNothing) {
    SegmentView view(cg::Rect(0, 0, 10, 10));
    EXPECT_TRUE(view.subviews().empty());
    EXPECT_TRUE(view.layer()->sublayers().empty());
    EXPECT_FALSE(view.topSegmentView);
    EXPECT_FALSE(view.bottomSegmentView);
}

}  // namespace
}  // namespace quillmoren
