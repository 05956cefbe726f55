#pragma once

#include <condition_variable>
#include <mutex>

namespace ns {

// A counting semaphore (DispatchSemaphore): wait() takes one unit, blocking
// until one is there; signal() gives one back, from any thread.
class Semaphore {
public:
    explicit Semaphore(long value) : value_(value) {}
    void wait() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [this] { return value_ > 0; });
        --value_;
    }
    // Takes a unit only if one is there now.
    bool tryWait() {
        std::lock_guard lock(mutex_);
        if (value_ <= 0) return false;
        --value_;
        return true;
    }
    void signal() {
        {
            std::lock_guard lock(mutex_);
            ++value_;
        }
        available_.notify_one();
    }
    long value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable available_;
    long value_;
};

}  // namespace ns
