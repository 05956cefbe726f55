#pragma once

// Shared pieces of the retouch benchmarks: a memcpy of the named bytes as the
// baseline, passes run on one thread or on every core (OpenMP), and the
// ratios printed after the run.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace retouchbench {

inline void memcpyOf(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Runs `pass` on state.range(0) threads (0: every core), once untimed first.
template <typename Pass>
void onThreads(benchmark::State& state, Pass&& pass) {
    const int all = omp_get_num_procs();
    omp_set_num_threads(state.range(0) > 0 ? static_cast<int>(state.range(0)) : all);
    pass();
    for (auto _ : state) pass();
    omp_set_num_threads(all);
}

// Keeps each run's time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // "<label>, 1 thread" and "<label>, N threads" against the baseline.
    void printRatios(const std::string& pass, const std::string& baseline, const std::string& label,
                     const std::string& bytes) const {
        const std::string all = std::to_string(omp_get_num_procs());
        print(pass + "/1/real_time", baseline + "/real_time", label + ", 1 thread", bytes);
        print(pass + "/0/real_time", baseline + "/real_time", label + ", " + all + " threads", bytes);
    }

private:
    void print(const std::string& pass, const std::string& baseline, const std::string& label,
               const std::string& bytes) const {
        const auto p = times.find(pass), b = times.find(baseline);
        if (p != times.end() && b != times.end() && b->second > 0)
            std::printf("%-52s %7.3fx memcpy of %s\n", label.c_str(), p->second / b->second, bytes.c_str());
    }

    std::map<std::string, double> times;
};

// Runs the registered benchmarks and prints the ratios given.
template <typename Ratios>
int run(int argc, char** argv, Ratios&& ratios) {
    // OpenMP reads its wait policy once, before main: run again with idle
    // threads sleeping between passes, as the program does (scripts/run).
    if (!std::getenv("OMP_WAIT_POLICY")) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ratios(reporter);
    std::printf("(OpenMP wait policy %s)\n", std::getenv("OMP_WAIT_POLICY"));
    benchmark::Shutdown();
    return 0;
}

}  // namespace retouchbench
