#include "platform/ca/AnimationScope.h"

#include <gtest/gtest.h>

#include "platform/ca/Layer.h"
#include "platform/ca/Transaction.h"
#include "platform/testing/Harness.h"

namespace {

using AnimationScopeTest = qmtest::HarnessTest;

TEST(TimingCurveTest, EaseInEaseOutIsSlowAtBothEndsAndSymmetric) {
    const struct {
        double t, expected;
    } cases[] = {{-1, 0}, {0, 0}, {0.1, 0.019722}, {0.25, 0.129162}, {0.5, 0.5}, {0.75, 0.870838}, {1, 1}, {2, 1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(ca::progress(ca::TimingCurve::easeInEaseOut, c.t), c.expected, 1e-6) << c.t;
    }
    EXPECT_DOUBLE_EQ(ca::progress(ca::TimingCurve::linear, 0.3), 0.3);
}

TEST_F(AnimationScopeTest, AScopeAnimatesViewLayersAndCommittedStandaloneLayersWithItsTiming) {
    auto standalone = std::make_shared<ca::Layer>();
    harness.runUntilIdle();
    // A view's layer made in this very turn animates in a scope once it is in
    // a tree (a bar made and slid in at once slides), not before.
    auto viewLayer = std::make_shared<ca::Layer>();
    viewLayer->setBacksView(true);
    auto fresh = std::make_shared<ca::Layer>();
    auto root = std::make_shared<ca::Layer>();

    std::shared_ptr<ca::AnimationGroup> group;
    {
        const ca::AnimationScope scope(1.0, 0, ca::TimingCurve::linear);
        group = scope.group();
        viewLayer->setBounds({0, 0, 10, 10});  // no superlayer yet: as is
        root->addSublayer(viewLayer);
        standalone->setOpacity(0);
        viewLayer->setOpacity(0);
        fresh->setOpacity(0);  // not yet committed: no animation
        ca::Transaction::begin();
        ca::Transaction::setDisableActions(true);
        standalone->setPosition({10, 0});  // actions disabled: no animation for a standalone layer
        viewLayer->setPosition({10, 0});
        ca::Transaction::commit();
    }
    harness.advance(0.5);
    EXPECT_DOUBLE_EQ(standalone->presentation()->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(viewLayer->presentation()->opacity(), 0.5);
    EXPECT_FALSE(fresh->hasRunningAnimations());
    EXPECT_EQ(viewLayer->presentation()->bounds(), (cg::Rect{0, 0, 10, 10}));
    EXPECT_EQ(standalone->presentation()->position(), (cg::Point{10, 0}));
    EXPECT_DOUBLE_EQ(viewLayer->presentation()->position().x, 5);

    harness.advance(0.5);
    EXPECT_TRUE(group->finished());
    // Outside a scope a view's layer is back to never animating.
    viewLayer->setOpacity(1);
    EXPECT_FALSE(viewLayer->hasRunningAnimations());

    // Removing the animations ends a group unfinished, as a lost layer does.
    {
        const ca::AnimationScope scope(1.0, 0, ca::TimingCurve::linear);
        group = scope.group();
        standalone->setOpacity(1);
    }
    EXPECT_TRUE(group->finished());
    standalone->removeAllAnimations();
    EXPECT_FALSE(group->finished());
}

}  // namespace
