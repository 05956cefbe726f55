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

    // Adds a block; once the queues are closed (closeAll) it is dropped at
    // once instead.
    void async(std::function<void()> block);
    // Drops the blocks that have not started; a running one finishes.
    void cancelPending();
    // Blocks until every block added so far has run or been dropped.
    void waitUntilIdle();

    // Blocks until no worker queue of the process has a block waiting or
    // running. Tests drain background work with it before they look at the
    // main queue; nothing in the program itself waits on it.
    static void waitForAll();

    // ---- Quitting ----
    // The background work of the process ends in two steps, once the main
    // loop has returned and while the Qt application object still exists
    // (static queues would otherwise be joined inside exit(), after the
    // state their blocks use is gone).
    // closeAll: from now on no worker queue, made or yet to be made, takes a
    // block; the blocks that have not started are dropped. Running blocks go
    // on; it returns at once, so that the program's objects can go
    // meanwhile (a screen that goes ends the runs it started).
    static void closeAll();
    // Then this waits for the running blocks and joins their threads. A
    // block that must not be cut short (a file being written) simply runs
    // to its end.
    static void waitUntilAllClosed();
    // Whether closeAll has run: a long block made of many steps (a lane
    // making one thumbnail after another) may read it between steps and end
    // early. Cheap to read from any thread.
    static bool isClosing();
    // ---- end of quitting ----

    // ---- For tests ----
    // Lets the queues take blocks again after they were closed (and waited
    // for), for the next test of the same program.
    static void reopenAllForTesting();

    // While one lives, no block of the queues it holds starts (one already
    // running finishes): a test looks at the screen while work is under
    // way, then lets the work go. It holds every worker queue, or only those
    // it names while the others run. Waiting for the held queues while one
    // lives would never end; closing them lets them go.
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
    // Takes no more blocks and hands over those waiting, to be dropped, and
    // the thread, to be joined, to closeAll.
    struct Closing {
        std::thread thread;
        std::deque<std::function<void()>> dropped;
    };
    Closing close();
    void reopen();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> blocks_;
    bool busy_ = false;
    bool stopping_ = false;
    bool closed_ = false;
    bool running_ = false;  // the thread is in run(), whoever will join it
    std::thread thread_;
};

}  // namespace ns
