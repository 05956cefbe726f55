#pragma once

// Shared pieces of the renderer benchmarks: a memcpy of a target's bytes as
// the baseline, pass timings on one thread and on every core, and the ratios
// printed after the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/mtl/Device.h"

namespace benchratio {

// Benchmark programs live beside the bundle, not in it: point the resource
// lookup at build/Quillmoren.app unless QM_BUNDLE_DIR says otherwise.
inline void useBuiltBundle() {
    if (std::getenv("QM_BUNDLE_DIR")) return;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) setenv("QM_BUNDLE_DIR", (exe.parent_path().parent_path() / "Quillmoren.app").c_str(), 1);
}

// CPU time of every thread of the process, in milliseconds.
inline double processCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline void memcpyOf(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Runs `pass` with the GPU spread over state.range(0) threads (0: every core),
// once untimed so the target's pages are touched.
template <typename Pass>
void timedPass(benchmark::State& state, Pass&& pass) {
    auto device = mtl::Device::systemDefault();
    device->setThreadCount(static_cast<int>(state.range(0)));
    pass();
    const double cpu = processCpuMilliseconds();
    for (auto _ : state) pass();
    state.counters["cpu_ms"] = (processCpuMilliseconds() - cpu) / static_cast<double>(state.iterations());
    device->setThreadCount(0);
}

// Keeps each run's time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "<label>, 1 thread" and "<label>, N threads" against the baseline.
    void printRatios(const std::string& pass, const std::string& baseline, const std::string& label) const {
        const std::string all = std::to_string(mtl::Device::systemDefault()->threadCount());
        print(pass + "/1/real_time", baseline + "/real_time", label + ", 1 thread");
        print(pass + "/0/real_time", baseline + "/real_time", label + ", " + all + " threads");
    }

private:
    void print(const std::string& pass, const std::string& baseline, const std::string& label) const {
        const auto p = times.find(pass), b = times.find(baseline);
        if (p != times.end() && b != times.end() && b->second > 0) {
            std::printf("%-56s %7.2fx memcpy of the target\n", label.c_str(), p->second / b->second);
        }
    }

    std::map<std::string, double> times;
};

}  // namespace benchratio
