#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace mtl {
class CommandBuffer;
}

namespace mtl::detail {

// The one GPU thread: runs committed command buffers in commit order. Tests
// can hold committed buffers back and release them one by one.
class GpuThread {
public:
    static GpuThread& shared();
    ~GpuThread();

    void submit(std::shared_ptr<CommandBuffer> commandBuffer);

    void setHolding(bool holding);
    // Lets `count` more held buffers run (all that are waiting when count is 0).
    void releaseHeld(std::size_t count);
    // Committed buffers that have not started yet.
    std::size_t pendingCount() const;

    // Threads a pass spreads over; 0 for the cores the load leaves free
    // (CoreBudget).
    void setThreadCount(int threads);
    int threadCount() const;

private:
    GpuThread();
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<CommandBuffer>> pending_;
    bool holding_ = false;
    std::size_t released_ = 0;
    bool stopping_ = false;
    int threads_ = 0;
    std::thread worker_;
};

}  // namespace mtl::detail
