/*
 * Checks the spinner's size, how its hidden state follows animating, how its spokes step on the
 * harness clock, how it draws, and that a released spinner leaves nothing behind. rotationOf reads
 * the angle from the last sublayer's transform with atan2(b, a) and turns it into steps by
 * dividing by 2π and multiplying by spokeCount. For example, an angle of π/4 gives (π/4) / (2π) ×
 * 8 = 1.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/ca/DisplayLink.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"

namespace {

using ui::ActivityIndicatorView;

class ActivityIndicatorViewTest : public qmtest::HarnessTest {
protected:
    // The spokes' turn, in eighths of a turn.
    static double rotationOf(const ActivityIndicatorView& view) {
        // Relies on the spokes being the view layer's last sublayer.
        const auto& spokes = view.layer()->sublayers().back();
        const cg::AffineTransform t = spokes->affineTransform();
        return std::atan2(t.b, t.a) / (2 * std::numbers::pi) * ActivityIndicatorView::spokeCount;
    }
};

TEST_F(ActivityIndicatorViewTest, IsAMediumTwentyPointSpinnerHiddenUntilStarted) {
    auto view = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::medium);
    EXPECT_EQ(view->intrinsicContentSize(), (cg::Size{20, 20}));
    EXPECT_EQ(view->frame().size, (cg::Size{20, 20}));
    EXPECT_FALSE(view->isAnimating());
    EXPECT_TRUE(view->isHidden());
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_FALSE(view->isHidden());
    view->stopAnimating();
    EXPECT_TRUE(view->isHidden());

    view->setHidesWhenStopped(false);
    EXPECT_FALSE(view->isHidden());
}

// A step lasts 0.125 s, so at 0.1 s the step is 0, at 0.15 s it is 1 and at 0.4 s it is 3. At
// 1.025 s, 8 whole steps have passed and the step wraps to 0; at 1.325 s, 10 steps give 10 mod 8 =
// 2.
TEST_F(ActivityIndicatorViewTest, TurnsAStepEveryEighthOfASecondWhileStartedAndStandsStillWhenStopped) {
    auto view = std::make_shared<ActivityIndicatorView>();
    view->startAnimating();
    harness.advance(0.1);
    EXPECT_EQ(view->step(), 0);
    EXPECT_NEAR(rotationOf(*view), 0, 1e-9);
    harness.advance(0.05);
    EXPECT_EQ(view->step(), 1);
    EXPECT_NEAR(rotationOf(*view), 1, 1e-9);
    harness.advance(0.25);
    EXPECT_EQ(view->step(), 3);
    harness.advance(0.625);  // 1.025 s: a whole turn and a bit
    EXPECT_EQ(view->step(), 0);

    harness.advance(0.3);
    view->stopAnimating();
    const int stoppedAt = view->step();
    EXPECT_EQ(stoppedAt, 2);
    harness.advance(3.0);
    EXPECT_EQ(view->step(), stoppedAt);

    // Started again: from the first step.
    view->startAnimating();
    EXPECT_EQ(view->step(), 0);
}

// At scale 2.0 the 40-point view is 80 × 80 pixels, so its middle 20 × 20 points are pixels 20 to
// 59. Pixels with alpha under 64 are skipped, so faint edges do not count. Red must clearly
// outweigh green in every pixel that is kept.
TEST_F(ActivityIndicatorViewTest, DrawsItsSpokesInItsColourAboutTheCentre) {
    auto view = std::make_shared<ActivityIndicatorView>();
    view->setFrame({{0, 0}, {40, 40}});
    view->setColor(ui::Color::red());
    view->setHidesWhenStopped(false);
    view->layoutIfNeeded();
    const QImage image = qmtest::snapshot(*view, 2.0);
    qmtest::writeSnapshot(image, "activity-indicator");
    ASSERT_EQ(image.size(), QSize(80, 80));
    // Everything drawn lies in the middle 20 × 20 points, in red.
    int inside = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 64) continue;
            EXPECT_TRUE(x >= 20 && x < 60 && y >= 20 && y < 60) << x << "," << y;
            EXPECT_GT(qRed(p), 3 * qGreen(p) + 1) << x << "," << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, 100);
}

// Once the view is released, advancing the clock must reach no frame callback still bound to it.
TEST_F(ActivityIndicatorViewTest, AReleasedSpinnerLeavesNoFrameCallbackBehind) {
    std::weak_ptr<ActivityIndicatorView> weak;
    {
        auto view = std::make_shared<ActivityIndicatorView>();
        view->startAnimating();
        weak = view;
    }
    EXPECT_TRUE(weak.expired());
    harness.advance(1.0);
}

}  // namespace
