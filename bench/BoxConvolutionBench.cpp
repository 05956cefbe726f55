// The stroke band's box blur: a 9 × 9 box convolution of a 1170 × 1800 ARGB
// bitmap (a 390 × 600 point view at scale 3), on one thread and on every
// core, against a memcpy of the same bytes measured in the same run.
#include <vector>

#include "RetouchBenchSupport.h"
#include "platform/vimage/Convolution.h"

namespace {

constexpr std::size_t width = 1170, height = 1800, bytes = width * height * 4;

void Memcpy(benchmark::State& state) { retouchbench::memcpyOf(state, bytes); }

void BoxConvolve9(benchmark::State& state) {
    std::vector<std::uint8_t> from(bytes), to(bytes);
    for (std::size_t i = 0; i < bytes; ++i) from[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    const vimage::Buffer src{from.data(), height, width, width * 4}, dest{to.data(), height, width, width * 4};
    retouchbench::onThreads(state, [&] {
        vimage::boxConvolveARGB8888(src, dest, nullptr, 0, 0, 9, 9, nullptr, vimage::edgeExtend);
        benchmark::DoNotOptimize(to.data());
    });
}

}  // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BoxConvolve9)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return retouchbench::run(argc, argv, [](const retouchbench::RatioReporter& r) {
        r.printRatios("BoxConvolve9", "Memcpy", "box convolution 1170 x 1800, k = 9", "the bitmap");
    });
}
