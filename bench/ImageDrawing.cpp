// Costs of the bitmap passes the editor runs on a 4000 × 3000 photo, each
// reported as a multiple of a memory copy of the photo's bytes measured in the
// same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <numbers>
#include <vector>

#include "Quillmoren/Canvas/ImageHelpers.h"
#include "platform/cg/BitmapContext.h"

namespace {

constexpr std::size_t width = 4000, height = 3000;

std::shared_ptr<const cg::Image> photo() {
    static const auto image = [] {
        std::vector<std::uint8_t> bytes(width * height * 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
        return cg::Image::make(width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(), 8194, std::move(bytes));
    }();
    return image;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void MemcpyBaseline(benchmark::State& state) {
    const auto source = photo();
    std::vector<std::uint8_t> target(source->data().size());
    for (auto _ : state) {
        std::memcpy(target.data(), source->data().data(), target.size());
        benchmark::DoNotOptimize(target.data());
    }
    setBytes(state, target.size());
}

// The texture upload's draw: a vertical flip into caller memory.
void FlippedDraw(benchmark::State& state) {
    const auto source = photo();
    std::vector<std::uint8_t> target(source->data().size());
    for (auto _ : state) {
        auto context = cg::BitmapContext::make(target.data(), width, height, 8, width * 4,
                                               cg::ColorSpace::deviceRGB(), 8194);
        context->translateBy(0, height);
        context->scaleBy(1, -1);
        context->draw(source, cg::Rect(0, 0, width, height));
        benchmark::DoNotOptimize(target.data());
    }
    setBytes(state, target.size());
}

void QuarterTurn(benchmark::State& state) {
    auto image = ui::Image::make(photo(), 1, ui::Image::Orientation::right);
    for (auto _ : state) benchmark::DoNotOptimize(quillmoren::normalizedOrientation(image));
    setBytes(state, width * height * 4);
}

// Photo-choice shrink: 4000 × 3000 to 2000 × 1500, bilinear.
void ScaledDraw(benchmark::State& state) {
    const auto source = photo();
    for (auto _ : state) {
        auto context = cg::BitmapContext::make(nullptr, width / 2, height / 2, 8, 0, cg::ColorSpace::deviceRGB(), 8194);
        context->draw(source, cg::Rect(0, 0, width / 2.0, height / 2.0));
        benchmark::DoNotOptimize(context->data());
    }
    setBytes(state, width * height);
}

BENCHMARK(MemcpyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FlippedDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QuarterTurn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScaledDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Prints each pass's time over the baseline's once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto baseline = times_.find("MemcpyBaseline");
        if (baseline == times_.end() || baseline->second <= 0) return;
        for (const auto& [name, time] : times_)
            if (name != baseline->first) std::printf("%-16s %6.2f x memcpy\n", name.c_str(), time / baseline->second);
    }

private:
    std::map<std::string, double> times_;
};

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
