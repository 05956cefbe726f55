#include "platform/ns/WorkerQueue.h"

#include "platform/ns/MainQueue.h"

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

// The holds of tests: while any holds every queue, or one names a queue,
// no block of that queue starts.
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
        released.wait(lock, [&] { return everyQueue == 0 && !named.contains(queue); });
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
    // Both are used from the worker thread and at exit: make them first so
    // that they are destroyed after this queue.
    MainQueue::shared();
    PendingWork::shared();
    Holds::shared();
}

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void WorkerQueue::async(std::function<void()> block) {
    PendingWork::shared().add(1);
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    changed_.notify_all();
}

void WorkerQueue::cancelPending() {
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        dropped = blocks_.size();
        blocks_.clear();
        changed_.notify_all();
    }
    if (dropped) PendingWork::shared().remove(dropped);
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

void WorkerQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
        if (blocks_.empty()) return;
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
}

}  // namespace ns
