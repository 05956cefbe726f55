#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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
    // While one lives, no block of the queues it holds starts (one already
    // running finishes): a test looks at the screen while work is under
    // way, then lets the work go. It holds every worker queue, or only those
    // it names while the others run. Waiting for the held queues while one
    // lives would never end.
    class HoldForTesting {
    public:
        HoldForTesting();
        explicit HoldForTesting(std::vector<const WorkerQueue*> queues);
        ~HoldForTesting();
        HoldForTesting(const HoldForTesting&) = delete;
        HoldForTesting& operator=(const HoldForTesting&) = delete;

        // Lets the queues go before the hold itself goes; a second call
        // does nothing.
        void release();

    private:
        std::vector<const WorkerQueue*> queues_;  // none named: every queue
        bool released_ = false;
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
