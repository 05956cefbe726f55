#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "ThumbnailQueueHold.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Photos/ThumbnailLoader.h"

namespace {

using Hold = qmtest::ThumbnailQueueHold;

// What defaultLanes gives on a machine of `cores` cores: this thread's cores
// are cut to the first `cores` it may run on while it asks.
std::size_t defaultLanesOn(int cores) {
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0) return 0;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cores; ++cpu) {
        if (!CPU_ISSET(cpu, &all)) continue;
        CPU_SET(cpu, &some);
        ++kept;
    }
    if (sched_setaffinity(0, sizeof some, &some) != 0) return 0;
    const std::size_t lanes = ui::ThumbnailLoader::defaultLanes();
    sched_setaffinity(0, sizeof all, &all);
    return lanes;
}

std::vector<std::size_t> sorted(std::vector<std::size_t> indices) {
    std::sort(indices.begin(), indices.end());
    return indices;
}

class ThumbnailLoaderTest : public qmtest::HarnessTest {
protected:
    ui::ThumbnailLoader::Make maker(std::size_t index) {
        return [this, index, token = token] {
            std::lock_guard lock(mutex);
            made.push_back(index);
            offMain = offMain && std::this_thread::get_id() != mainThread;
            return ui::ImageDecodeResult{nullptr, "made " + std::to_string(index)};
        };
    }
    std::unique_ptr<ui::ThumbnailLoader> makeLoader(std::size_t lanes) {
        return std::make_unique<ui::ThumbnailLoader>(
            [this](std::size_t index, const ui::ImageDecodeResult& result) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                EXPECT_EQ(result.error, "made " + std::to_string(index));
                delivered.push_back(index);
            },
            lanes);
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::size_t> made;  // written on the worker under the mutex
    bool offMain = true;
    std::vector<std::size_t> delivered;
    // Held by every request: expired once nothing keeps a request.
    std::shared_ptr<int> token = std::make_shared<int>();
};

TEST_F(ThumbnailLoaderTest, MakesOffTheMainThreadInTheOrderAskedAndSkipsWhatIsWithdrawn) {
    // One lane makes them strictly in order; several take them in order and
    // make each once.
    for (const std::size_t lanes : {1, 3}) {
        SCOPED_TRACE(lanes);
        made.clear();
        delivered.clear();
        auto loader = makeLoader(lanes);
        Hold hold;
        for (std::size_t index : {0, 1, 2, 3, 4, 5, 6}) loader->request(index, maker(index));
        loader->withdraw(2);
        loader->request(1, maker(1));  // already waiting: keeps its place, made once
        harness.runUntilIdle();
        EXPECT_TRUE(delivered.empty()) << "nothing is made on the main thread";

        hold.release();
        harness.finishBackgroundWork();
        const std::vector<std::size_t> expected{0, 1, 3, 4, 5, 6};
        EXPECT_EQ(lanes == 1 ? made : sorted(made), expected);
        EXPECT_EQ(lanes == 1 ? delivered : sorted(delivered), expected);
        EXPECT_TRUE(offMain);

        // Asked again once all is made, it is made again.
        loader->request(2, maker(2));
        harness.finishBackgroundWork();
        EXPECT_EQ(delivered.back(), 2u);
    }
}

TEST_F(ThumbnailLoaderTest, ALoaderThatGoesDropsItsWorkAndHandsNothingBack) {
    std::weak_ptr<int> kept = token;
    auto loader = makeLoader(1);
    // One made but not yet handed back, two not started.
    loader->request(7, maker(7));
    ui::ThumbnailLoader::queue(0).waitUntilIdle();
    {
        Hold hold;
        loader->request(8, maker(8));
        loader->request(9, maker(9));
        loader.reset();
    }
    token.reset();
    harness.finishBackgroundWork();
    EXPECT_EQ(made, (std::vector<std::size_t>{7}));
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(kept.expired()) << "no request is kept";
}

TEST_F(ThumbnailLoaderTest, QuittingEndsALanesRunBetweenTwoThumbnailsThoughItsLoaderLives) {
    auto loader = makeLoader(1);
    std::promise<void> started, closed;
    auto closedFuture = closed.get_future().share();
    loader->request(0, [&, closedFuture] {
        started.set_value();
        closedFuture.wait();  // the one being made when the queues close finishes
        return maker(0)();
    });
    for (std::size_t index : {1, 2, 3}) loader->request(index, maker(index));
    started.get_future().wait();
    ns::WorkerQueue::closeAll();
    closed.set_value();
    ns::WorkerQueue::waitUntilAllClosed();
    ns::WorkerQueue::reopenAllForTesting();
    EXPECT_EQ(made, (std::vector<std::size_t>{0}));
}

// Makers that take `bytes` of the budget while they make, as a decode does.
class ThumbnailLoaderMemoryTest : public qmtest::HarnessTest {
protected:
    ui::ThumbnailLoader::Make needing(std::uint64_t bytes, std::size_t index) {
        return [this, bytes, index, token = token] {
            auto hold = budget.tryTake(bytes);
            std::lock_guard lock(mutex);
            ++tries[index];
            if (!hold) return ui::ImageDecodeResult{nullptr, "waits", bytes};
            return ui::ImageDecodeResult{nullptr, "made " + std::to_string(index)};
        };
    }
    std::unique_ptr<ui::ThumbnailLoader> makeLoader(std::size_t lanes) {
        return std::make_unique<ui::ThumbnailLoader>(
            [this](std::size_t index, const ui::ImageDecodeResult& result) {
                EXPECT_EQ(result.error, "made " + std::to_string(index));
                delivered.push_back(index);
            },
            lanes, budget);
    }
    int triesOf(std::size_t index) {
        std::lock_guard lock(mutex);
        return tries[index];
    }

    ui::MemoryBudget budget{100};
    std::mutex mutex;
    std::map<std::size_t, int> tries;  // written on the lanes under the mutex
    std::vector<std::size_t> delivered;
    std::shared_ptr<int> token = std::make_shared<int>();
};

TEST_F(ThumbnailLoaderMemoryTest, ARequestWaitingForMemoryIsSetAsideUntilMemoryComesBack) {
    auto loader = makeLoader(1);
    auto elsewhere = budget.tryTake(20);  // leaves too little for a heavy one
    {
        Hold hold;
        loader->request(0, needing(60, 0));
        loader->request(1, needing(10, 1));
        loader->request(2, needing(60, 2));
        loader->request(3, needing(60, 3));
    }
    harness.finishBackgroundWork();
    EXPECT_EQ(delivered, (std::vector<std::size_t>{1})) << "the lane went on past those that wait";
    for (const std::size_t index : {0, 2, 3}) EXPECT_EQ(triesOf(index), 1) << index;

    loader->withdraw(2);
    loader->request(0, needing(60, 0));  // already set aside: keeps its place
    elsewhere.reset();
    harness.finishBackgroundWork();
    EXPECT_EQ(delivered, (std::vector<std::size_t>{1, 0, 3})) << "taken up again first, in the order asked";
    EXPECT_EQ(triesOf(2), 1) << "withdrawn while set aside: not tried again";
    EXPECT_LE(budget.mostTaken(), 80u);
}

TEST(ThumbnailLoaderLanes, EveryMachineGetsALaneBesideTheOneMakingHeavyFiles) {
    for (const int cores : {1, 2, 3}) EXPECT_EQ(defaultLanesOn(cores), 2u) << cores;
}

TEST_F(ThumbnailLoaderMemoryTest, OnTwoCoresLightPhotosAreMadeWhileHeavyOnesWait) {
    auto loader = makeLoader(defaultLanesOn(2));
    // A guard against a loader that makes the light ones wait for the
    // heavy one: the heavy one gives up waiting for them after it.
    constexpr auto guard = std::chrono::seconds(10);
    std::promise<void> heavyStarted, light4, light5;
    const std::vector<std::shared_future<void>> lights{light4.get_future().share(), light5.get_future().share()};
    std::atomic<bool> lightsFirst = true;
    const auto heavy = [&](std::size_t index) -> ui::ThumbnailLoader::Make {
        return [&, index] {
            auto hold = budget.tryTake(60);
            {
                std::lock_guard lock(mutex);
                ++tries[index];
            }
            if (!hold) return ui::ImageDecodeResult{nullptr, "waits", 60};
            if (index == 0) {
                // Made at last: the light one asked before it, and one
                // asked only now, are made meanwhile on the other lane.
                heavyStarted.set_value();
                for (const auto& light : lights)
                    if (light.wait_for(guard) != std::future_status::ready) lightsFirst = false;
            }
            return ui::ImageDecodeResult{nullptr, "made " + std::to_string(index)};
        };
    };
    const auto light = [&](std::size_t index, std::promise<void>& made) -> ui::ThumbnailLoader::Make {
        return [&made, make = needing(10, index)] {
            auto result = make();
            made.set_value();
            return result;
        };
    };
    {
        Hold hold;
        for (std::size_t index = 0; index < 4; ++index) loader->request(index, heavy(index));
        loader->request(4, light(4, light4));
    }
    EXPECT_EQ(heavyStarted.get_future().wait_for(guard), std::future_status::ready);
    loader->request(5, light(5, light5));
    harness.finishBackgroundWork();
    EXPECT_TRUE(lightsFirst) << "a light photo waited behind a heavy one";
    EXPECT_EQ(sorted(delivered), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    // Each heavy one is tried once for its size and made once in its turn.
    for (std::size_t index = 0; index < 4; ++index) EXPECT_EQ(triesOf(index), 2) << index;
    EXPECT_LE(budget.mostTaken(), budget.largestRequest());
}

TEST_F(ThumbnailLoaderMemoryTest, HeavyFilesWaitingForMemoryHoldNoLane) {
    auto loader = makeLoader(ui::ThumbnailLoader::maxLanes);
    auto elsewhere = budget.tryTake(60);  // a heavy decode under way elsewhere
    for (std::size_t index = 0; index < 6; ++index)
        loader->request(index, needing(index == 4 ? 10 : 60, index));
    harness.finishBackgroundWork();  // no lane is left waiting
    EXPECT_EQ(delivered, (std::vector<std::size_t>{4}));

    elsewhere.reset();
    harness.finishBackgroundWork();
    EXPECT_EQ(sorted(delivered), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_LE(budget.mostTaken(), budget.largestRequest());
}

TEST_F(ThumbnailLoaderMemoryTest, ALoaderThatGoesLetsGoOfWhatIsSetAside) {
    std::weak_ptr<int> kept = token;
    auto loader = makeLoader(1);
    auto elsewhere = budget.tryTake(60);
    loader->request(0, needing(60, 0));
    harness.finishBackgroundWork();
    loader.reset();
    token.reset();
    EXPECT_TRUE(kept.expired()) << "no request is kept";
    elsewhere.reset();
    harness.finishBackgroundWork();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(triesOf(0), 1);
}

}  // namespace
