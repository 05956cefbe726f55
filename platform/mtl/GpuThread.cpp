/*
 * A single process-wide worker thread runs submitted command buffers one at a time, in the order
 * they were submitted. Callers append buffers to a deque guarded by a mutex and wake the worker.
 * The worker takes the front buffer and runs it outside the lock. While holding is on, each buffer
 * also uses up one release credit. The destructor sets stopping and joins the worker, so any
 * buffers still pending are dropped without running.
 */
#include "platform/mtl/GpuThread.h"

#include "platform/mtl/CommandBuffer.h"
#include "platform/mtl/CoreBudget.h"

namespace mtl::detail {

GpuThread& GpuThread::shared() {
    static GpuThread thread;
    return thread;
}

// The thread starts here, but worker_ is declared last, so every other member is already
// constructed before loop runs.
GpuThread::GpuThread() : worker_([this] { loop(); }) {}

GpuThread::~GpuThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void GpuThread::submit(std::shared_ptr<CommandBuffer> commandBuffer) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(commandBuffer));
    }
    wake_.notify_all();
}

void GpuThread::setHolding(bool holding) {
    {
        std::lock_guard lock(mutex_);
        holding_ = holding;
        // Credits granted under an earlier hold do not carry over into a new one.
        released_ = 0;
    }
    wake_.notify_all();
}

void GpuThread::releaseHeld(std::size_t count) {
    {
        std::lock_guard lock(mutex_);
        // Zero grants one credit per buffer waiting now: with 3 pending, released_ grows by 3, and
        // buffers submitted afterwards still wait.
        released_ += count == 0 ? pending_.size() : count;
    }
    wake_.notify_all();
}

std::size_t GpuThread::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void GpuThread::setThreadCount(int threads) {
    std::lock_guard lock(mutex_);
    threads_ = threads < 0 ? 0 : threads;
}

int GpuThread::threadCount() const {
    int threads = 0;
    {
        std::lock_guard lock(mutex_);
        threads = threads_;
    }
    return threads > 0 ? threads : CoreBudget::shared().threads();
}

void GpuThread::loop() {
    for (;;) {
        std::shared_ptr<CommandBuffer> next;
        int threads = 1;
        {
            std::unique_lock lock(mutex_);
            // The predicate also covers spurious wakeups. Stopping wins even when buffers are
            // still pending.
            wake_.wait(lock, [this] { return stopping_ || (!pending_.empty() && (!holding_ || released_ > 0)); });
            if (stopping_) return;
            next = std::move(pending_.front());
            pending_.pop_front();
            // Credits are spent only while holding, so turning holding off leaves released_
            // untouched.
            if (holding_) --released_;
            threads = threads_;
        }
        // Unless told otherwise, a pass takes the cores the load leaves free.
        if (threads == 0) threads = CoreBudget::shared().threads();
        // The buffer runs without the lock, so submit and the other calls never wait for it to
        // finish.
        next->run(threads);
    }
}

}  // namespace mtl::detail
