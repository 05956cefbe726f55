#pragma once

// How far this process's peak resident memory rose over a stretch of code:
// the peak (VmHWM) is set back to the present size where the stretch starts
// (Linux's clear_refs) and read where it ends.
#include <cstdint>
#include <fstream>
#include <string>

namespace qmtest {

class PeakMemoryGrowth {
public:
    PeakMemoryGrowth() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = kilobytes("VmRSS:");
    }

    // Megabytes above the resident size at the start.
    std::int64_t megabytes() const { return (kilobytes("VmHWM:") - start_) / 1024; }

private:
    static std::int64_t kilobytes(const std::string& field) {
        std::ifstream status("/proc/self/status");
        std::string name;
        std::int64_t value = 0;
        while (status >> name) {
            if (name == field && status >> value) return value;
            status.ignore(1 << 12, '\n');
        }
        return 0;
    }

    std::int64_t start_ = 0;
};

}  // namespace qmtest
