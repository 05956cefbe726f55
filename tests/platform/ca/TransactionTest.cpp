/*
 * Tests implicit animation and transaction commits. The harness advances time and turns the run
 * loop, and that loop is where the implicit transaction of each turn commits. A change made to a
 * committed standalone layer animates its presentation linearly over a quarter second. Disabling
 * actions, a view-backing layer or a layer not yet committed stops that animation. Commit
 * observers are called with layout and then display, once per outermost commit.
 */
#include "platform/ca/Transaction.h"

#include <gtest/gtest.h>

#include "platform/ca/Layer.h"
#include "platform/testing/Harness.h"

namespace {

class TransactionTest : public qmtest::HarnessTest {
protected:
    // A standalone layer whose making has been committed, so it animates.
    std::shared_ptr<ca::Layer> committedLayer() {
        auto layer = std::make_shared<ca::Layer>();
        // The turn commits the layer's creation. Without that, its changes would not animate, as
        // the last view-backing test shows.
        harness.runUntilIdle();
        return layer;
    }
};

TEST_F(TransactionTest, AChangeOfAStandaloneLayerAnimatesItsPresentationForAQuarterSecond) {
    auto layer = committedLayer();
    layer->setOpacity(0);
    EXPECT_EQ(layer->opacity(), 0);  // the model changes at once
    EXPECT_DOUBLE_EQ(layer->presentation()->opacity(), 1);
    harness.advance(0.1);
    // The fade is linear: 0.1 s of 0.25 s leaves 1 − 0.4 = 0.6, and 0.2 s leaves 0.2.
    EXPECT_NEAR(layer->presentation()->opacity(), 0.6, 1e-5);
    EXPECT_TRUE(layer->hasRunningAnimations());
    harness.advance(0.1);
    EXPECT_NEAR(layer->presentation()->opacity(), 0.2, 1e-5);
    harness.advance(0.05);
    EXPECT_FALSE(layer->hasRunningAnimations());
    EXPECT_EQ(layer->presentation()->opacity(), 0);

    // A colour fading to none fades through its own colour, not black.
    layer->setBackgroundColor(cg::Color{1, 0, 0, 1});
    // A full quarter second lets the fade to red finish before the fade to none starts.
    harness.advance(0.25);
    layer->setBackgroundColor(std::nullopt);
    harness.advance(0.125);
    EXPECT_EQ(layer->backgroundColor(), std::nullopt);
    const cg::Color shown = *layer->presentation()->backgroundColor();
    EXPECT_NEAR(shown.alpha, 0.5, 1e-5);
    EXPECT_EQ((cg::Color{shown.red, shown.green, shown.blue, 1}), (cg::Color{1, 0, 0, 1}));
    harness.advance(0.125);
    EXPECT_EQ(layer->presentation()->backgroundColor(), std::nullopt);
}

TEST_F(TransactionTest, NothingAnimatesInsideATransactionWithDisabledActions) {
    auto layer = committedLayer();
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    layer->setPosition({10, 20});
    // A nested transaction reads the setting of the one around it.
    ca::Transaction::begin();
    layer->setOpacity(0.5);
    ca::Transaction::commit();
    ca::Transaction::commit();
    EXPECT_FALSE(layer->hasRunningAnimations());
    EXPECT_EQ(layer->presentation()->position(), (cg::Point{10, 20}));
    EXPECT_EQ(layer->presentation()->opacity(), 0.5);

    // Outside it, the same kind of change animates again.
    layer->setPosition({30, 20});
    EXPECT_TRUE(layer->hasRunningAnimations());
    harness.advance(0.125);
    // Moving from 10 to 30 is halfway at 0.125 s, so x is 20.
    EXPECT_NEAR(layer->presentation()->position().x, 20, 1e-4);
}

TEST_F(TransactionTest, DisablingActionsOutsideBeginLastsForTheRestOfTheTurn) {
    auto layer = committedLayer();
    ca::Transaction::setDisableActions(true);
    layer->setOpacity(0.5);
    EXPECT_FALSE(layer->hasRunningAnimations());
    // The setting belonged to the turn's implicit transaction, so the next change animates again.
    harness.runUntilIdle();  // the implicit transaction commits
    layer->setOpacity(0);
    EXPECT_TRUE(layer->hasRunningAnimations());
}

TEST_F(TransactionTest, ViewBackingLayersAndLayersNotYetCommittedDoNotAnimate) {
    auto backing = committedLayer();
    backing->setBacksView(true);
    backing->setOpacity(0);
    EXPECT_FALSE(backing->hasRunningAnimations());

    auto fresh = std::make_shared<ca::Layer>();
    fresh->setOpacity(0);
    EXPECT_FALSE(fresh->hasRunningAnimations());
    harness.runUntilIdle();
    fresh->setOpacity(1);
    EXPECT_TRUE(fresh->hasRunningAnimations());
}

TEST_F(TransactionTest, AChangeDuringAnAnimationRedirectsItFromWhereItStands) {
    auto layer = committedLayer();
    layer->setOpacity(0);
    harness.advance(0.125);  // shown at 0.5
    layer->setOpacity(1);    // back from 0.5 to 1 over a new quarter second
    EXPECT_NEAR(layer->presentation()->opacity(), 0.5, 1e-5);
    harness.advance(0.125);
    // The new animation runs from the shown 0.5 to 1, so halfway through it is at 0.75.
    EXPECT_NEAR(layer->presentation()->opacity(), 0.75, 1e-5);
}

TEST_F(TransactionTest, CommitsLayOutThenDisplayOncePerOutermostTransaction) {
    std::vector<std::string> calls;
    const auto id = ca::Transaction::addCommitObserver([&] { calls.push_back("layout"); },
                                                       [&] { calls.push_back("display"); });
    auto layer = std::make_shared<ca::Layer>();
    ca::Transaction::begin();
    ca::Transaction::begin();
    layer->setOpacity(0.5);
    ca::Transaction::commit();
    ca::Transaction::commit();
    EXPECT_TRUE(calls.empty());  // still inside the turn's implicit transaction
    harness.runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"layout", "display"}));
    harness.runUntilIdle();
    // A turn with no changes calls no observer.
    EXPECT_EQ(calls.size(), 2u);
    // Removed before `calls` goes out of scope, because both lambdas hold it by reference.
    ca::Transaction::removeCommitObserver(id);
}

TEST_F(TransactionTest, ATurnThatEndsInsideAnExplicitTransactionCommitsAfterIt) {
    int displays = 0;
    // Only a display callback is given; the layout callback is left empty.
    const auto id = ca::Transaction::addCommitObserver({}, [&] { ++displays; });
    ca::Transaction::begin();
    std::make_shared<ca::Layer>()->setOpacity(0.5);
    harness.runUntilIdle();  // the queue runs while the transaction is open
    EXPECT_EQ(displays, 0);
    ca::Transaction::commit();
    // After the explicit commit, the pending commit happens on the next turn, within one 1/60 s
    // step.
    harness.advance(1.0 / 60);
    EXPECT_EQ(displays, 1);
    ca::Transaction::removeCommitObserver(id);
}

}  // namespace
