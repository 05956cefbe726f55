/*
 * Tests ns::MainQueue under the HarnessTest fixture, where ns::Clock::now() is a virtual clock.
 * Queued blocks run only when harness.advance or harness.runUntilIdle drains the queue, and
 * delayed blocks run once the clock reaches their deadline. The tests cover deadlines, ties,
 * cancellation, blocks added while the queue is draining, and posts from another thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ns/Clock.h"
#include "platform/ns/MainQueue.h"
#include "platform/testing/Harness.h"

namespace {

using MainQueueTest = qmtest::HarnessTest;

TEST_F(MainQueueTest, DelayedBlocksRunAtTheirDeadlineAndNotBefore) {
    std::vector<std::string> ran;
    auto& queue = ns::MainQueue::shared();
    const double start = ns::Clock::now();
    queue.asyncAfter(start + 3.0, [&] { ran.push_back("three@" + std::to_string(ns::Clock::now() - start)); });
    queue.asyncAfter(start + 1.0, [&] { ran.push_back("one"); });

    // 0.999 s stops just short of the first deadline. The next 0.001 s lands exactly on 1.0, so a
    // deadline is met when the clock equals it. The clock then moves to 2.9 s, where nothing runs,
    // and to 3.1 s, where the 3.0 s block runs.
    harness.advance(0.999);
    EXPECT_TRUE(ran.empty());
    harness.advance(0.001);
    EXPECT_EQ(ran, std::vector<std::string>{"one"});
    harness.advance(1.9);
    EXPECT_EQ(ran.size(), 1u);
    harness.advance(0.2);
    ASSERT_EQ(ran.size(), 2u);
    // The block ran with the clock standing at its own deadline.
    EXPECT_EQ(ran[1], "three@" + std::to_string(3.0));
}

TEST_F(MainQueueTest, EqualDeadlinesRunInTheOrderTheyWereAdded) {
    std::string order;
    auto& queue = ns::MainQueue::shared();
    const double deadline = ns::Clock::now() + 2.0;
    // Five blocks share one deadline. The two async blocks added afterwards are due at once, so
    // they run first, and the five tied blocks follow in the order they were added.
    for (char c : std::string("abcde")) queue.asyncAfter(deadline, [&order, c] { order += c; });
    queue.async([&] { order += '0'; });
    queue.async([&] { order += '1'; });
    harness.advance(5);
    EXPECT_EQ(order, "01abcde");
}

TEST_F(MainQueueTest, CancelledItemsNeverRun) {
    int runs = 0;
    auto item = std::make_shared<ns::WorkItem>([&] { ++runs; });
    auto kept = std::make_shared<ns::WorkItem>([&] { runs += 10; });
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + 4.0, item);
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + 4.0, kept);
    // The item is cancelled after it was scheduled and still never runs. `kept` adds 10 exactly
    // once, so a total of 10 shows the cancelled item added nothing.
    item->cancel();
    harness.advance(10);
    EXPECT_EQ(runs, 10);
    EXPECT_TRUE(item->isCancelled());
}

TEST_F(MainQueueTest, BlocksAddedWhileRunningRunOnTheNextDrainInOrder) {
    std::string order;
    auto& queue = ns::MainQueue::shared();
    // 'b' is already queued when 'a' adds 'c', so 'b' runs before 'c'. runUntilIdle also runs 'c',
    // but not 'd', because the clock does not move and 'd' is due a second later.
    queue.async([&] {
        order += 'a';
        queue.async([&] { order += 'c'; });
        queue.asyncAfter(ns::Clock::now() + 1.0, [&] { order += 'd'; });
    });
    queue.async([&] { order += 'b'; });
    harness.runUntilIdle();
    EXPECT_EQ(order, "abc");
    harness.advance(1.0);
    EXPECT_EQ(order, "abcd");
}

TEST_F(MainQueueTest, BlocksFromAnotherThreadRunOnTheMainQueue) {
    int value = 0;
    std::thread worker([&] { ns::MainQueue::shared().async([&] { value = 42; }); });
    worker.join();
    // The worker only queued the block; it has not run until the main thread drains the queue.
    EXPECT_EQ(value, 0);
    harness.runUntilIdle();
    EXPECT_EQ(value, 42);
}

TEST_F(MainQueueTest, TheVirtualClockOnlyMovesWhenAdvanced) {
    const double t0 = harness.now();
    // The clock starts at Harness::startTime, and draining the queue alone leaves it there.
    EXPECT_DOUBLE_EQ(t0, qmtest::Harness::startTime);
    harness.runUntilIdle();
    EXPECT_DOUBLE_EQ(harness.now(), t0);
    harness.advance(0.25);
    EXPECT_DOUBLE_EQ(harness.now(), t0 + 0.25);
}

}  // namespace
