// The grow brush's texture pass over a 4000 × 3000 image, against a memcpy of
// the target's bytes.
#include "Quillmoren/Canvas/GrowRendererNew.h"
#include "bench/WarpBench.h"

namespace {

using warpbench::Fixture;

// Times the grow renderer's pass into a 4000 × 3000 texture, beside a memcpy of the same byte
// count; one renderer, made on the first call over the shared fixture's context, serves every run.
std::shared_ptr<quillmoren::GrowRendererNew> renderer() {
    static const auto shared = std::make_shared<quillmoren::GrowRendererNew>(Fixture::shared().context);
    return shared;
}

void BM_Memcpy_Bake(benchmark::State& state) {
    warpbench::memcpyOf(state, 4000 * 3000 * 4);
}

void BM_Bake(benchmark::State& state) {
    auto& f = Fixture::shared();
    const auto target = f.texture(4000, 3000);
    // The target texture is made once, before timing, so each timed run holds only the pass
    // itself.
    warpbench::timed(state, [&] {
        renderer()->renderToTexture(target, f.source, true, {0.5, 0.4}, 0.1, 1.0);
    });
}

BENCHMARK(BM_Memcpy_Bake)->UseRealTime()->Unit(benchmark::kMillisecond);
WARP_BENCHMARK(BM_Bake);

}  // namespace

int main(int argc, char** argv) {
    // Reports BM_Bake paired with BM_Memcpy_Bake.
    return warpbench::runAndReport(argc, argv, {{"BM_Bake", "BM_Memcpy_Bake"}});
}
