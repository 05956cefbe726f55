#include "platform/ns/MainQueue.h"

#include <algorithm>

namespace ns {
namespace {
// Heap comparison: the entry that must run first sits at the front.
struct Later {
    template <typename E>
    bool operator()(const E& a, const E& b) const {
        if (a.deadline != b.deadline) return a.deadline > b.deadline;
        return a.sequence > b.sequence;
    }
};
}  // namespace

void WorkItem::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
}

bool WorkItem::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

MainQueue& MainQueue::shared() {
    static MainQueue queue;
    return queue;
}

void MainQueue::async(std::function<void()> block) {
    async(std::make_shared<WorkItem>(std::move(block)));
}

void MainQueue::async(WorkItemPtr item) { enqueue(Clock::now(), std::move(item)); }

void MainQueue::asyncAfter(TimeInterval deadline, std::function<void()> block) {
    asyncAfter(deadline, std::make_shared<WorkItem>(std::move(block)));
}

void MainQueue::asyncAfter(TimeInterval deadline, WorkItemPtr item) {
    enqueue(deadline, std::move(item));
}

void MainQueue::enqueue(TimeInterval deadline, WorkItemPtr item) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{deadline, nextSequence_++, std::move(item)});
        std::push_heap(entries_.begin(), entries_.end(), Later{});
    }
    // The handler runs under its own lock, so that once setWakeHandler has
    // replaced it no call of the old one is under way or can start: what it
    // wakes may be gone by then.
    std::lock_guard lock(wakeMutex_);
    if (wake_) wake_();
}

std::optional<MainQueue::Entry> MainQueue::popDue(TimeInterval now) {
    std::lock_guard lock(mutex_);
    if (entries_.empty() || entries_.front().deadline > now) return std::nullopt;
    std::pop_heap(entries_.begin(), entries_.end(), Later{});
    Entry entry = std::move(entries_.back());
    entries_.pop_back();
    return entry;
}

bool MainQueue::runDue() {
    bool ran = false;
    // The clock is read for each block, so blocks that a running block makes
    // due (async, or asyncAfter with a past deadline) run in this same pass.
    while (auto entry = popDue(Clock::now())) {
        entry->item->perform();
        ran = true;
    }
    return ran;
}

std::optional<TimeInterval> MainQueue::nextDeadline() const {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    return entries_.front().deadline;
}

bool MainQueue::isEmpty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

void MainQueue::removeAll() {
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(entries_);
    }
    // Blocks are destroyed outside the lock: their captures may add blocks.
}

void MainQueue::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(wakeMutex_);
    wake_.swap(handler);
}

}  // namespace ns
