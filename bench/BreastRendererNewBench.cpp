// The head, eye and breast bulge: a bake of a 4000 × 3000 image and a preview
// into a phone-sized drawable, against a memcpy of the target's bytes.
#include "Quillmoren/Canvas/BreastRendererNew.h"
#include "bench/WarpBench.h"

namespace {

using warpbench::Fixture;

// There is one renderer for the process, made on its first call with the fixture's context, so
// building it is never part of a timed run.
std::shared_ptr<quillmoren::BreastRendererNew> renderer() {
    static const auto shared = std::make_shared<quillmoren::BreastRendererNew>(Fixture::shared().context);
    return shared;
}

// This copies the bake target's bytes: 4000 × 3000 × 4 = 48,000,000.
void BM_Memcpy_Bake(benchmark::State& state) {
    warpbench::memcpyOf(state, 4000 * 3000 * 4);
}

void BM_Bake(benchmark::State& state) {
    auto& f = Fixture::shared();
    // The target is fetched before timing starts, so only the render itself is measured.
    const auto target = f.texture(4000, 3000);
    warpbench::timed(state, [&] {
        // The bake and the preview pass the same centre, 0.2 and 1.3, so both measure the same
        // warp.
        renderer()->renderToTexture(target, f.source, true, {0.5, 0.4}, 0.2, 1.3);
    });
}

void BM_Memcpy_Preview(benchmark::State& state) {
    warpbench::memcpyOf(state, warpbench::kDrawableWidth * warpbench::kDrawableHeight * 4);
}

void BM_Preview(benchmark::State& state) {
    auto& f = Fixture::shared();
    warpbench::timed(state, [&] {
        renderer()->drawToDrawable(f.layer->nextDrawable(), f.source, {0.5, 0.4}, 0.2, 1.3);
        // Waiting here makes each preview's time include the GPU work and the presented frame
        // reaching its layer.
        warpbench::finishGpuWork();
    });
}

BENCHMARK(BM_Memcpy_Bake)->UseRealTime()->Unit(benchmark::kMillisecond);
WARP_BENCHMARK(BM_Bake);
BENCHMARK(BM_Memcpy_Preview)->UseRealTime()->Unit(benchmark::kMillisecond);
WARP_BENCHMARK(BM_Preview);

}  // namespace

int main(int argc, char** argv) {
    // Each pass name is paired with its memcpy baseline, and the two are compared by these names.
    return warpbench::runAndReport(argc, argv,
                                   {{"BM_Bake", "BM_Memcpy_Bake"}, {"BM_Preview", "BM_Memcpy_Preview"}});
}
