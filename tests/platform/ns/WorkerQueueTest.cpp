/*
 * Tests for ns::WorkerQueue, which runs the blocks given to async() in order on a thread other
 * than the main one, and for how it works with ns::MainQueue and the test harness. Blocks posted
 * to the main queue wait until harness.runUntilIdle() or finishBackgroundWork() runs them. Static
 * calls act on queues together: waitForAll() waits for them, HoldForTesting keeps all or the named
 * queues from starting blocks until released, and closeAll() stops every queue taking work until
 * reopenAllForTesting().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"

namespace {

using WorkerQueueTest = qmtest::HarnessTest;

TEST_F(WorkerQueueTest, BlocksRunInOrderOffTheMainThreadAndTheirResultsComeBackThroughTheMainQueue) {
    ns::WorkerQueue queue;
    const auto mainThread = std::this_thread::get_id();
    std::string order;  // written by the worker only, then read after the wait
    // Like order, written only by the worker.
    bool offMain = true;
    std::string delivered;
    for (char c : std::string("abc")) {
        queue.async([&, c] {
            // Accumulates across blocks, so a single block run on the main thread leaves it false.
            offMain = offMain && std::this_thread::get_id() != mainThread;
            order += c;
            ns::MainQueue::shared().async([&, c] { delivered += c; });
        });
    }
    // Returns once the worker has run all three blocks, so the test reads order and offMain only
    // after the worker's writes.
    queue.waitUntilIdle();
    EXPECT_EQ(order, "abc");
    EXPECT_TRUE(offMain);
    EXPECT_EQ(delivered, "") << "results wait for the main thread";
    harness.runUntilIdle();
    EXPECT_EQ(delivered, "abc");
}

// Work passes back and forth: main1 runs on the main queue and adds worker work, which posts
// main2, so finishBackgroundWork() must keep going until both sides are empty.
TEST_F(WorkerQueueTest, FinishingBackgroundWorkFollowsWorkThatMainQueueBlocksStartInTurn) {
    ns::WorkerQueue queue;
    std::string trail;
    queue.async([&] {
        ns::MainQueue::shared().async([&] {
            trail += "main1 ";
            queue.async([&] { ns::MainQueue::shared().async([&] { trail += "main2"; }); });
        });
    });
    harness.finishBackgroundWork();
    EXPECT_EQ(trail, "main1 main2");
}

TEST_F(WorkerQueueTest, CancellingDropsTheBlocksThatHaveNotStarted) {
    ns::WorkerQueue queue;
    // started tells the test that the first block is running; release lets that block finish after
    // cancelPending().
    std::promise<void> started, release;
    auto released = release.get_future().share();
    std::string ran;
    queue.async([&] {
        started.set_value();
        released.wait();
        ran += "first ";
    });
    queue.async([&] { ran += "second"; });
    started.get_future().wait();
    // The first block is still waiting on released, so only the second block is pending and
    // dropped.
    queue.cancelPending();
    release.set_value();
    ns::WorkerQueue::waitForAll();
    EXPECT_EQ(ran, "first ") << "the running block finishes; the waiting one is dropped";
}

TEST_F(WorkerQueueTest, DestroyingAQueueRunsWhatWasAddedBeforeItGoes) {
    int count = 0;
    {
        ns::WorkerQueue queue;
        // No wait here: destroying the queue must still run all five blocks.
        for (int i = 0; i < 5; ++i) queue.async([&] { ++count; });
    }
    EXPECT_EQ(count, 5);
}

TEST_F(WorkerQueueTest, AHoldKeepsEveryQueueFromStartingUntilItGoes) {
    ns::WorkerQueue first, second;
    std::atomic<int> ran{0};
    {
        ns::WorkerQueue::HoldForTesting hold;
        first.async([&] { ++ran; });
        second.async([&] { ++ran; });
        // Running the main queue does not start blocks on held queues.
        harness.runUntilIdle();
        EXPECT_EQ(ran, 0);
    }
    // The hold ended with its scope, and finishBackgroundWork() then runs both blocks.
    harness.finishBackgroundWork();
    EXPECT_EQ(ran, 2);
}

TEST_F(WorkerQueueTest, AHoldNamingQueuesKeepsOnlyThoseUntilReleased) {
    ns::WorkerQueue held, free;
    std::atomic<int> heldRan{0}, freeRan{0};
    ns::WorkerQueue::HoldForTesting hold({&held});
    held.async([&] { ++heldRan; });
    free.async([&] { ++freeRan; });
    free.waitUntilIdle();
    EXPECT_EQ(freeRan, 1);
    EXPECT_EQ(heldRan, 0);

    hold.release();
    // A second release is accepted and changes nothing.
    hold.release();
    harness.finishBackgroundWork();
    EXPECT_EQ(heldRan, 1);
}

// Quitting: every queue, held or not, made before or after, stops taking
// work; the running block finishes before the wait for it returns.
TEST_F(WorkerQueueTest, ClosingAllFinishesTheRunningBlocksDropsTheRestAndTakesNothingMore) {
    ns::WorkerQueue working, held;
    std::promise<void> started;
    std::atomic<bool> finished{false};
    std::atomic<int> others{0};
    working.async([&] {
        started.set_value();
        while (!ns::WorkerQueue::isClosing()) std::this_thread::yield();
        finished = true;
    });
    working.async([&] { ++others; });
    ns::WorkerQueue::HoldForTesting hold({&held});
    held.async([&] { ++others; });
    started.get_future().wait();

    ns::WorkerQueue::closeAll();
    // Returns only after the running block has finished, so finished is already true.
    ns::WorkerQueue::waitUntilAllClosed();
    EXPECT_TRUE(finished);
    ns::WorkerQueue later;
    // The queue made after closing takes nothing either.
    for (auto* queue : {&working, &held, &later}) queue->async([&] { ++others; });
    ns::WorkerQueue::waitForAll();
    // The pending block on working and the held block were both dropped, not just delayed.
    EXPECT_EQ(others, 0);

    ns::WorkerQueue::reopenAllForTesting();
    EXPECT_FALSE(ns::WorkerQueue::isClosing());
    hold.release();
    // After reopening and releasing the hold, each queue runs one new block; dropped blocks do not
    // come back, hence 3.
    for (auto* queue : {&working, &held, &later}) queue->async([&] { ++others; });
    ns::WorkerQueue::waitForAll();
    EXPECT_EQ(others, 3);
}

}  // namespace
