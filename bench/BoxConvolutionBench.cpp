// The stroke band's box blur: a 9 × 9 box convolution of a 1170 × 1800 ARGB
// bitmap (a 390 × 600 point view at scale 3), on one thread and on every
// core, against a memcpy of the same bytes measured in the same run.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/vimage/Convolution.h"

namespace {

constexpr std::size_t width = 1170, height = 1800, bytes = width * height * 4;

void Memcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// state.range(0): threads, 0 for every core.
void BoxConvolve9(benchmark::State& state) {
    std::vector<std::uint8_t> from(bytes), to(bytes);
    for (std::size_t i = 0; i < bytes; ++i) from[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    const int threads = static_cast<int>(state.range(0));
    const int all = omp_get_max_threads();
    omp_set_num_threads(threads > 0 ? threads : all);
    const vimage::Buffer src{from.data(), height, width, width * 4}, dest{to.data(), height, width, width * 4};
    for (auto _ : state) {
        vimage::boxConvolveARGB8888(src, dest, nullptr, 0, 0, 9, 9, nullptr, vimage::edgeExtend);
        benchmark::DoNotOptimize(to.data());
    }
    omp_set_num_threads(all);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void print(const std::string& pass, const std::string& label) const {
        const auto p = times.find(pass), b = times.find("Memcpy/real_time");
        if (p != times.end() && b != times.end() && b->second > 0)
            std::printf("%-48s %7.2fx memcpy of the bitmap\n", label.c_str(), p->second / b->second);
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BoxConvolve9)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print("BoxConvolve9/1/real_time", "box convolution k = 9, 1 thread");
    reporter.print("BoxConvolve9/0/real_time",
                   "box convolution k = 9, " + std::to_string(omp_get_max_threads()) + " threads");
    benchmark::Shutdown();
    return 0;
}
