#pragma once

// What the effect renderers' benchmarks share: a 4000 × 3000 photo-like
// source, a bake target, a phone-sized Metal layer for previews, a memcpy of
// the same bytes as the baseline, and a report of each pass's ratio to it on
// one thread and on every core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "platform/ca/MetalLayer.h"
#include "platform/mtl/Device.h"
#include "platform/ns/MainQueue.h"

namespace warpbench {

inline constexpr std::size_t kSourceWidth = 4000, kSourceHeight = 3000;
inline constexpr std::size_t kDrawableWidth = 1170, kDrawableHeight = 2532;

class Fixture {
public:
    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }

    std::shared_ptr<mtl::Texture> texture(std::size_t width, std::size_t height) const {
        auto d =
            mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, width, height, false);
        d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
        return mtl::Device::systemDefault()->makeTexture(d);
    }

    std::shared_ptr<quillmoren::ContextRenderer> context;
    std::shared_ptr<mtl::Texture> source;
    std::shared_ptr<ca::MetalLayer> layer;

private:
    Fixture() {
        context = std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
        source = texture(kSourceWidth, kSourceHeight);
        // Smooth shading with noise, opaque: neither constant nor random.
        std::mt19937 random(7);
        std::vector<std::uint8_t> bytes(kSourceWidth * kSourceHeight * 4);
        for (std::size_t y = 0; y < kSourceHeight; ++y) {
            for (std::size_t x = 0; x < kSourceWidth; ++x) {
                auto* p = &bytes[(y * kSourceWidth + x) * 4];
                p[0] = static_cast<std::uint8_t>((x / 16 + random() % 8) & 255);
                p[1] = static_cast<std::uint8_t>((y / 12 + random() % 8) & 255);
                p[2] = static_cast<std::uint8_t>(((x + y) / 28) & 255);
                p[3] = 255;
            }
        }
        source->replace(mtl::Region::make2D(0, 0, kSourceWidth, kSourceHeight), 0, bytes.data(),
                        kSourceWidth * 4);
        layer = std::make_shared<ca::MetalLayer>();
        layer->setDevice(mtl::Device::systemDefault());
        layer->setBounds({0, 0, static_cast<double>(kDrawableWidth), static_cast<double>(kDrawableHeight)});
    }
};

// Returns once everything committed so far has completed and the presented
// frames have reached their layer (as the run loop would take them).
inline void finishGpuWork() {
    auto last = Fixture::shared().context->commandQueue->makeCommandBuffer();
    last->commit();
    last->waitUntilCompleted();
    while (ns::MainQueue::shared().runDue()) {
    }
}

// CPU time of every thread of the process, in milliseconds: on a machine
// shared with other work it moves less than the wall clock.
inline double processCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline void memcpyOf(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    const double cpu = processCpuMilliseconds();
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["cpu_ms"] = (processCpuMilliseconds() - cpu) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Runs `pass` with the benchmark's argument as the thread count (0: every core).
inline void timed(benchmark::State& state, const std::function<void()>& pass) {
    auto device = mtl::Device::systemDefault();
    device->setThreadCount(static_cast<int>(state.range(0)));
    pass();  // the target's pages are touched once before timing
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
    std::map<std::string, double> times;
};

// Runs the registered benchmarks and prints, for each (pass, baseline) pair
// (a benchmark without its thread argument and a memcpy benchmark), the
// pass's ratio to the baseline on one thread and on every core.
inline int runAndReport(int argc, char** argv,
                        const std::vector<std::pair<std::string, std::string>>& passes) {
    // OpenMP reads its wait policy once, before main: run again with idle pass
    // threads sleeping between passes, as the program does (scripts/run).
    if (!std::getenv("OMP_WAIT_POLICY")) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    // Benchmark programs live beside the bundle, not in it.
    if (!std::getenv("QM_BUNDLE_DIR")) {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) setenv("QM_BUNDLE_DIR", (exe.parent_path().parent_path() / "Quillmoren.app").c_str(), 1);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string all = std::to_string(mtl::Device::systemDefault()->threadCount());
    for (const auto& [pass, baseline] : passes) {
        const auto b = reporter.times.find(baseline + "/real_time");
        for (const auto& [argument, label] :
             {std::pair<std::string, std::string>{"1", "1 thread"}, {"0", all + " threads"}}) {
            const auto p = reporter.times.find(pass + "/" + argument + "/real_time");
            if (p == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
            std::printf("%-40s %-12s %6.2fx memcpy of the target\n", pass.c_str(), label.c_str(),
                        p->second / b->second);
        }
    }
    std::printf("(OpenMP wait policy %s)\n", std::getenv("OMP_WAIT_POLICY"));
    return 0;
}

}  // namespace warpbench

#define WARP_BENCHMARK(function) \
    BENCHMARK(function)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)
