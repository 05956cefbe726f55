#include "platform/ns/WorkerQueue.h"

#include "platform/ns/MainQueue.h"

#include <atomic>
#include <set>

namespace ns {
namespace {

// Blocks waiting or running on any worker queue, for waitForAll.
struct PendingWork {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;

    static PendingWork& shared() {
        static PendingWork pending;
        return pending;
    }
    void add(std::size_t n) {
        std::lock_guard lock(mutex);
        count += n;
    }
    void remove(std::size_t n) {
        std::lock_guard lock(mutex);
        count -= n;
        if (count == 0) changed.notify_all();
    }
};

// Every worker queue alive, for closeAll, and whether they are closed.
struct LiveQueues {
    std::mutex mutex;
    std::set<WorkerQueue*> queues;
    std::atomic<bool> closing{false};
    std::vector<std::thread> closingThreads;  // taken by closeAll, to be joined

    static LiveQueues& shared() {
        static LiveQueues live;
        return live;
    }
};

// The holds of tests: while any holds every queue, or one names a queue,
// no block of that queue starts, unless the queues are closing.
struct Holds {
    std::mutex mutex;
    std::condition_variable released;
    int everyQueue = 0;
    std::multiset<const WorkerQueue*> named;

    static Holds& shared() {
        static Holds holds;
        return holds;
    }
    void waitUntilReleased(const WorkerQueue* queue) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] {
            return (everyQueue == 0 && !named.contains(queue)) || LiveQueues::shared().closing.load();
        });
    }
    void wakeAll() {
        std::lock_guard lock(mutex);
        released.notify_all();
    }
};

}  // namespace

WorkerQueue::HoldForTesting::HoldForTesting() : HoldForTesting(std::vector<const WorkerQueue*>{}) {}

WorkerQueue::HoldForTesting::HoldForTesting(std::vector<const WorkerQueue*> queues) : queues_(std::move(queues)) {
    auto& holds = Holds::shared();
    std::lock_guard lock(holds.mutex);
    if (queues_.empty()) ++holds.everyQueue;
    for (const auto* queue : queues_) holds.named.insert(queue);
}

WorkerQueue::HoldForTesting::~HoldForTesting() { release(); }

void WorkerQueue::HoldForTesting::release() {
    if (released_) return;
    released_ = true;
    auto& holds = Holds::shared();
    std::lock_guard lock(holds.mutex);
    if (queues_.empty()) --holds.everyQueue;
    for (const auto* queue : queues_) holds.named.erase(holds.named.find(queue));
    holds.released.notify_all();
}

WorkerQueue::WorkerQueue() {
    // These are used from the worker thread and at exit: make them first so
    // that they are destroyed after this queue.
    MainQueue::shared();
    PendingWork::shared();
    Holds::shared();
    auto& live = LiveQueues::shared();
    std::lock_guard lock(live.mutex);
    live.queues.insert(this);
    closed_ = stopping_ = live.closing.load();
}

WorkerQueue::~WorkerQueue() {
    {
        auto& live = LiveQueues::shared();
        std::lock_guard lock(live.mutex);
        live.queues.erase(this);
    }
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    if (thread_.joinable()) {
        lock.unlock();
        thread_.join();
    } else {
        // closeAll took the thread to join it: wait until it has left run().
        changed_.wait(lock, [this] { return !running_; });
    }
}

void WorkerQueue::async(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            PendingWork::shared().add(1);
            blocks_.push_back(std::move(block));
            if (!thread_.joinable()) {
                running_ = true;
                thread_ = std::thread([this] { run(); });
            }
            changed_.notify_all();
            return;
        }
    }
    // Closed: the block goes here, outside the lock, unrun (its captures may
    // add blocks of their own as they go).
    block = nullptr;
}

void WorkerQueue::cancelPending() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(blocks_);
        changed_.notify_all();
    }
    const std::size_t count = dropped.size();
    dropped.clear();  // outside the lock: captures may add blocks as they go
    if (count) PendingWork::shared().remove(count);
}

void WorkerQueue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return blocks_.empty() && !busy_; });
}

void WorkerQueue::waitForAll() {
    auto& pending = PendingWork::shared();
    std::unique_lock lock(pending.mutex);
    pending.changed.wait(lock, [&] { return pending.count == 0; });
}

WorkerQueue::Closing WorkerQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = stopping_ = true;
    changed_.notify_all();
    Closing closing{std::move(thread_), std::move(blocks_)};
    blocks_.clear();
    return closing;
}

void WorkerQueue::reopen() {
    std::lock_guard lock(mutex_);
    closed_ = stopping_ = false;
}

void WorkerQueue::closeAll() {
    auto& live = LiveQueues::shared();
    std::vector<std::deque<std::function<void()>>> dropped;
    {
        std::lock_guard lock(live.mutex);
        for (WorkerQueue* queue : live.queues) {
            Closing closing = queue->close();
            if (closing.thread.joinable()) live.closingThreads.push_back(std::move(closing.thread));
            dropped.push_back(std::move(closing.dropped));
        }
        // Only now: a running block that sees the flag and ends must not let
        // its queue start the next block before the queue is closed.
        live.closing.store(true);
    }
    Holds::shared().wakeAll();
    // Outside every lock: the dropped blocks' captures may add blocks as
    // they go, which a closed queue drops in turn.
    for (auto& blocks : dropped) {
        const std::size_t count = blocks.size();
        blocks.clear();
        if (count) PendingWork::shared().remove(count);
    }
}

void WorkerQueue::waitUntilAllClosed() {
    auto& live = LiveQueues::shared();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(live.mutex);
        threads.swap(live.closingThreads);
    }
    for (auto& thread : threads) thread.join();
}

bool WorkerQueue::isClosing() { return LiveQueues::shared().closing.load(std::memory_order_relaxed); }

void WorkerQueue::reopenAllForTesting() {
    waitUntilAllClosed();
    auto& live = LiveQueues::shared();
    std::lock_guard lock(live.mutex);
    live.closing.store(false);
    for (WorkerQueue* queue : live.queues) queue->reopen();
}

void WorkerQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
        if (blocks_.empty()) break;
        lock.unlock();
        Holds::shared().waitUntilReleased(this);
        lock.lock();
        if (blocks_.empty()) continue;  // dropped meanwhile
        auto block = std::move(blocks_.front());
        blocks_.pop_front();
        busy_ = true;
        lock.unlock();
        block();
        block = nullptr;  // what it captured goes before the work counts as done
        lock.lock();
        busy_ = false;
        changed_.notify_all();
        PendingWork::shared().remove(1);
    }
    running_ = false;
    changed_.notify_all();
}

}  // namespace ns
