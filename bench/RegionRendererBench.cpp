// The loupe: a region of a 4000 × 3000 image drawn into its 360 × 360
// texture, against a memcpy of the loupe texture's bytes.
#include <memory>
#include <random>

#include "Quillmoren/Canvas/RegionRenderer.h"
#include "bench/MemcpyRatio.h"

namespace {

// kLoupe is the loupe texture's edge in pixels, so the memcpy baseline copies 360 × 360 × 4 =
// 518,400 bytes, at four bytes per bgra8 texel.
constexpr std::size_t kWidth = 4000, kHeight = 3000, kLoupe = 360;

// Scene is built on the first call of shared(), so the textures and renderers are made outside the
// timed passes and every pass reuses them.
struct Scene {
    static Scene& shared() {
        static Scene scene;
        return scene;
    }

    // context must stay declared above source and target, because members are initialized in
    // declaration order and makeTexture reads context->device.
    std::shared_ptr<quillmoren::ContextRenderer> context =
        std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
    std::shared_ptr<quillmoren::RegionRenderer> renderer = std::make_shared<quillmoren::RegionRenderer>(context);
    std::shared_ptr<mtl::Texture> source = makeTexture(kWidth, kHeight, true);
    std::shared_ptr<mtl::Texture> target = makeTexture(kLoupe, kLoupe, false);

    // The loupe of a 120-point square over a 390 × 520-point view of the image.
    void render() {
        // The rectangle is read as fractions of the image, starting at 40% across and 40% down,
        // which on 4000 × 3000 covers about 1231 × 692 pixels drawn into the 360 × 360 target.
        renderer->renderRegion(target, source, {0.4, 0.4, 120.0 / 390.0, 120.0 / 520.0});
        // An empty buffer is committed after the render and waited on, so a pass ends only when
        // this buffer completes, not when the render is merely encoded.
        auto done = context->commandQueue->makeCommandBuffer();
        done->commit();
        done->waitUntilCompleted();
    }

private:
    std::shared_ptr<mtl::Texture> makeTexture(std::size_t w, std::size_t h, bool filled) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, w, h, false);
        // Both usages are set so that this one helper can make the sampled source and the drawn
        // target.
        d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
        auto texture = context->device->makeTexture(d);
        if (filled) {
            std::mt19937 random(1);
            std::vector<std::uint8_t> bytes(w * h * 4);
            // Every fourth byte (alpha in bgra8) is 255 and the rest come from a generator seeded
            // with 1, so the source is opaque noise that is the same on every run.
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
            texture->replace(mtl::Region::make2D(0, 0, w, h), 0, bytes.data(), w * 4);
        }
        return texture;
    }
};

void BM_Memcpy_360x360(benchmark::State& state) { benchratio::memcpyOf(state, kLoupe * kLoupe * 4); }
void BM_Loupe_360x360(benchmark::State& state) {
    benchratio::timedPass(state, [] { Scene::shared().render(); });
}

BENCHMARK(BM_Memcpy_360x360)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loupe_360x360)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchratio::useBuiltBundle();
    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("BM_Loupe_360x360", "BM_Memcpy_360x360", "loupe 360x360 from 4000x3000");
    return 0;
}
