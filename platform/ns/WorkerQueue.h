#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ns {

// A serial queue of blocks that run one after another on a thread of its
// own: where long work a user waits for (decoding, encoding, file I/O) runs
// so that the main thread stays free. Results go back through MainQueue.
//
// The thread starts with the first block. Destroying the queue lets every
// block already added run, then joins the thread. A static queue's blocks
// may post to the main queue: it outlives every worker queue made after it
// was first used.
class WorkerQueue {
public:
    WorkerQueue();
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    void async(std::function<void()> block);
    // Drops the blocks that have not started; a running one finishes.
    void cancelPending();
    // Blocks until every block added so far has run or been dropped.
    void waitUntilIdle();

    // Blocks until no worker queue of the process has a block waiting or
    // running. Tests drain background work with it before they look at the
    // main queue; nothing in the program itself waits on it.
    static void waitForAll();

    // ---- For tests ----
    // While one lives, no block of any worker queue starts (one already
    // running finishes): a test looks at the screen while work is under
    // way, then lets the work go. Waiting for the queues while one lives
    // would never end.
    class HoldForTesting {
    public:
        HoldForTesting();
        ~HoldForTesting();
        HoldForTesting(const HoldForTesting&) = delete;
        HoldForTesting& operator=(const HoldForTesting&) = delete;
    };

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> blocks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ns
