#pragma once

#include <chrono>
#include <mutex>
#include <vector>

namespace mtl::detail {

// How many threads a pass spreads over when no count is set: the cores this
// process may run on, less those other processes keep busy, and at least
// one. Under load the passes then take the cores that are free instead of
// fighting for all of them, and a pass no longer waits for a thread the
// system has put aside.
//
// The cores' busy time comes from /proc/stat, this process's own from its
// CPU clock; the difference over the last fraction of a second is the
// others' load. Where /proc/stat cannot be read, every core counts as free.
class CoreBudget {
public:
    // Measures at most this often; between measurements the last count holds.
    static constexpr std::chrono::milliseconds interval{250};

    static CoreBudget& shared();
    int threads();

    // The free cores of `allowed` cores when others kept `othersBusy`
    // core-seconds busy over `seconds`: at least one, at most `allowed`.
    static int freeCores(int allowed, double othersBusy, double seconds);

private:
    struct Sample {
        std::chrono::steady_clock::time_point when;
        double coresBusy = 0;  // seconds, over the allowed cores
        double ownBusy = 0;    // seconds, this process
    };
    CoreBudget();
    bool sample(Sample& into) const;

    std::mutex mutex_;
    std::vector<int> allowedCores_;
    Sample last_;
    bool measured_ = false;
    int threads_ = 1;
};

}  // namespace mtl::detail
