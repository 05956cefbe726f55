/*
 * Drives a display link with the harness's virtual clock at 60 frames a second and checks when its
 * callback fires. It fires from the frame after the link is added until it is invalidated, skips
 * frames while paused, and fires once for a late frame. A link held only by the run loop lets
 * itself go once its weakly held target is gone.
 */
#include "platform/ca/DisplayLink.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/Harness.h"

namespace {

using DisplayLinkTest = qmtest::HarnessTest;

// Records the link's timestamp on each call, so a test can count frames and check their times.
struct Counter {
    std::vector<double> times;
    void tick(ca::DisplayLink& link) { times.push_back(link.timestamp()); }
};

TEST_F(DisplayLinkTest, FiresOncePerFrameFromTheNextFrameUntilInvalidated) {
    auto counter = std::make_shared<Counter>();
    auto link = ca::DisplayLink::make(counter, &Counter::tick);
    const double start = harness.now();
    harness.advance(0.5);
    EXPECT_TRUE(counter->times.empty());  // not added yet

    link->add();
    harness.runUntilIdle();
    EXPECT_TRUE(counter->times.empty());  // not in the frame it was added in
    harness.advance(0.5);
    // Half a second at 60 frames a second is 30 frames. The first lands one frame after the add,
    // at start + 0.5 + 1/60, and the last lands at start + 1.0.
    ASSERT_EQ(counter->times.size(), 30u);
    EXPECT_DOUBLE_EQ(counter->times.front(), start + 0.5 + 1.0 / 60);
    EXPECT_DOUBLE_EQ(counter->times.back(), start + 1.0);
    EXPECT_DOUBLE_EQ(ca::currentMediaTime(), harness.now());

    link->invalidate();
    harness.advance(1.0);
    EXPECT_EQ(counter->times.size(), 30u);
    EXPECT_FALSE(link->isValid());
}

TEST_F(DisplayLinkTest, APausedLinkSkipsFramesAndResumesAtTheNext) {
    auto counter = std::make_shared<Counter>();
    auto link = ca::DisplayLink::make(counter, &Counter::tick);
    link->add();
    harness.advance(0.1);
    // 0.1 s holds 6 frames of 1/60 s each. Pausing for the next 0.1 s adds none, and resuming adds
    // 6 more.
    EXPECT_EQ(counter->times.size(), 6u);
    link->setPaused(true);
    harness.advance(0.1);
    EXPECT_EQ(counter->times.size(), 6u);
    link->setPaused(false);
    harness.advance(0.1);
    EXPECT_EQ(counter->times.size(), 12u);
    link->invalidate();
}

TEST_F(DisplayLinkTest, AFrameReachedLateFiresOnceNotOncePerMissedFrame) {
    auto counter = std::make_shared<Counter>();
    auto link = ca::DisplayLink::make(counter, &Counter::tick);
    link->add();
    harness.advance(1.0 / 60);
    ASSERT_EQ(counter->times.size(), 1u);
    // The main thread is busy for 0.105 s: six frame deadlines pass before
    // the queue runs again.
    ns::Clock::setVirtualTime(harness.now() + 0.105);
    harness.runUntilIdle();
    EXPECT_EQ(counter->times.size(), 2u);
    // Then it goes on at the next whole frame.
    const double late = harness.now();
    harness.advance(1.0 / 60);
    ASSERT_EQ(counter->times.size(), 3u);
    // Its timestamp lies after the late moment and no more than one frame past it.
    EXPECT_GT(counter->times[2], late);
    EXPECT_LE(counter->times[2], late + 1.0 / 60 + 1e-6);
    link->invalidate();
}

TEST_F(DisplayLinkTest, HoldsItsTargetWeaklyAndStopsOnceItIsGone) {
    auto counter = std::make_shared<Counter>();
    std::weak_ptr<ca::DisplayLink> weakLink;
    {
        auto link = ca::DisplayLink::make(counter, &Counter::tick);
        link->add();
        weakLink = link;
    }
    harness.advance(1.0 / 60);
    EXPECT_EQ(counter->times.size(), 1u);  // the run loop keeps an added link
    std::weak_ptr<Counter> weakCounter = counter;
    // Dropping this only strong reference ends the counter, since the link holds it weakly.
    counter.reset();
    EXPECT_TRUE(weakCounter.expired());
    harness.advance(1.0 / 60);
    EXPECT_TRUE(weakLink.expired());  // it let itself go
    EXPECT_TRUE(ns::MainQueue::shared().isEmpty());
}

}  // namespace
