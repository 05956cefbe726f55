/*
 * Reads the cores this process may use from its affinity mask. Each call to threads(), at most
 * once per interval, samples the busy time of those cores and of this process. It turns the
 * difference since the last sample into a free-core count, and a mutex guards that state for
 * callers on any thread.
 */
#include "platform/mtl/CoreBudget.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace mtl::detail {

CoreBudget& CoreBudget::shared() {
    static CoreBudget budget;
    return budget;
}

CoreBudget::CoreBudget() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) allowedCores_.push_back(cpu);
    }
    // When the mask can't be read the process still counts one core, so the count never starts at
    // zero.
    if (allowedCores_.empty()) allowedCores_.push_back(0);
    threads_ = static_cast<int>(allowedCores_.size());
}

int CoreBudget::freeCores(int allowed, double othersBusy, double seconds) {
    // A zero, negative or NaN span gives no load estimate, so every core counts as free.
    if (!(seconds > 0)) return allowed;
    const double othersCores = std::max(0.0, othersBusy / seconds);
    // With 8 cores, others busy for 3.6 core-seconds over 1.5 s is 2.4 cores, rounded to 2, which
    // leaves 6; a load of 20 cores still leaves 1.
    return std::clamp(allowed - static_cast<int>(std::lround(othersCores)), 1, allowed);
}

bool CoreBudget::sample(Sample& into) const {
    std::ifstream stat("/proc/stat");
    if (!stat) return false;
    static const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    double busyTicks = 0;
    std::string line;
    while (std::getline(stat, line)) {
        // Keeps only per-core lines, whose fourth character is a digit, which skips the all-core
        // total; a line counts only if its core is in the mask.
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
        std::istringstream fields(line.substr(3));
        int cpu = -1;
        double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
        fields >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
        if (std::find(allowedCores_.begin(), allowedCores_.end(), cpu) == allowedCores_.end()) continue;
        // Idle and iowait ticks are left out, so only working time counts as busy.
        busyTicks += user + nice + system + irq + softirq + steal;
    }
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    into.when = std::chrono::steady_clock::now();
    into.coresBusy = busyTicks / ticksPerSecond;
    into.ownBusy = static_cast<double>(own.tv_sec) + static_cast<double>(own.tv_nsec) * 1e-9;
    return true;
}

int CoreBudget::threads() {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // The first call only records a baseline and returns the constructor's count; a failed read
    // keeps the last count.
    if (measured_ && now - last_.when < interval) return threads_;
    Sample next;
    if (!sample(next)) return threads_;
    if (measured_) {
        const double seconds = std::chrono::duration<double>(next.when - last_.when).count();
        const double othersBusy = (next.coresBusy - last_.coresBusy) - (next.ownBusy - last_.ownBusy);
        threads_ = freeCores(static_cast<int>(allowedCores_.size()), othersBusy, seconds);
    }
    last_ = next;
    measured_ = true;
    return threads_;
}

}  // namespace mtl::detail
