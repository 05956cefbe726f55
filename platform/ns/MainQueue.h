#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ns/Clock.h"

namespace ns {

// A block that can be cancelled before it runs (DispatchWorkItem).
class WorkItem {
public:
    explicit WorkItem(std::function<void()> block) : block_(std::move(block)) {}
    void perform() { if (!isCancelled() && block_) block_(); }
    void cancel();
    bool isCancelled() const;

private:
    std::function<void()> block_;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
};
using WorkItemPtr = std::shared_ptr<WorkItem>;

// The main queue: blocks that run on the main thread, in deadline order and,
// among equal deadlines, in the order they were added. Any thread may add;
// only the main thread's run loop runs them.
class MainQueue {
public:
    static MainQueue& shared();

    void async(std::function<void()> block);
    void async(WorkItemPtr item);
    // `deadline` is a time on ns::Clock (for example Clock::now() + 3.0).
    void asyncAfter(TimeInterval deadline, std::function<void()> block);
    void asyncAfter(TimeInterval deadline, WorkItemPtr item);

    // Runs every block whose deadline has come, including those that running
    // blocks add and that are already due. Returns whether any block ran.
    bool runDue();
    std::optional<TimeInterval> nextDeadline() const;
    bool isEmpty() const;
    // Drops every pending block (between tests).
    void removeAll();

    // Called on the adding thread whenever a block is added, so that the run
    // loop can wake up and reschedule. Once this returns, the handler it
    // replaced is neither running nor will run again (calls of it are
    // waited for): a run loop that stops sets none and may then go. The
    // handler must not add blocks itself.
    void setWakeHandler(std::function<void()> handler);

private:
    struct Entry {
        TimeInterval deadline;
        std::uint64_t sequence;
        WorkItemPtr item;
    };
    void enqueue(TimeInterval deadline, WorkItemPtr item);
    std::optional<Entry> popDue(TimeInterval now);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // a binary heap ordered by (deadline, sequence)
    std::uint64_t nextSequence_ = 0;
    std::mutex wakeMutex_;  // held while wake_ runs or changes
    std::function<void()> wake_;
};

}  // namespace ns
