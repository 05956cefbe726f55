#include "platform/ns/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ns/MainQueue.h"
#include "platform/testing/Harness.h"

namespace {

using RunLoopTest = qmtest::HarnessTest;

// Threads that post to the main queue, as thumbnail lanes and the GPU
// thread do, while the main loop starts and stops under them: a wake-up
// must never reach a loop that has returned.
TEST_F(RunLoopTest, ThreadsPostingWhileTheMainLoopStartsAndStopsNeverWakeALoopThatHasGone) {
    std::atomic<bool> posting{true};
    std::atomic<long> ran{0};
    // Each poster keeps a few blocks waiting, no more, so that the main
    // thread is never buried under them.
    std::atomic<int> waiting{0};
    std::vector<std::thread> posters;
    for (int i = 0; i < 3; ++i) {
        posters.emplace_back([&] {
            while (posting.load()) {
                if (waiting.load() >= 24) {
                    std::this_thread::yield();
                    continue;
                }
                ++waiting;
                ns::MainQueue::shared().async([&] {
                    --waiting;
                    ++ran;
                });
            }
        });
    }
    constexpr int rounds = 3000;
    int stopped = 0;
    for (int round = 0; round < rounds; ++round) {
        ns::MainQueue::shared().async([&] {
            ++stopped;
            ns::RunLoop::stopMain();
        });
        EXPECT_EQ(ns::RunLoop::runMain(), 0);
    }
    posting.store(false);
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(stopped, rounds);
    EXPECT_GT(ran.load(), 0);
}

}  // namespace
