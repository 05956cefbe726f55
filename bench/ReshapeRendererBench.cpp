// The mesh warp of the move brush on a 4000 × 3000 image: one brush step and
// the full render of the warped grid, against a memcpy of the target's bytes.
#include <memory>
#include <random>

#include "Quillmoren/Canvas/ReshapeRenderer.h"
#include "bench/MemcpyRatio.h"

namespace {

// The target is as large as the image, so the memcpy baseline copies 4000 × 3000 × 4 = 48,000,000
// bytes.
constexpr std::size_t kWidth = 4000, kHeight = 3000;

struct Scene {
    static Scene& shared() {
        static Scene scene;
        return scene;
    }

    std::shared_ptr<quillmoren::ContextRenderer> context =
        std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
    std::shared_ptr<quillmoren::ReshapeRenderer> renderer = std::make_shared<quillmoren::ReshapeRenderer>(context);
    std::shared_ptr<mtl::Texture> source = makeTexture(true);
    std::shared_ptr<mtl::Texture> target = makeTexture(false);
    // forward flips on each step, so successive steps drag in opposite directions along x.
    bool forward = true;

    // One movement of the finger and the render it triggers, to completion.
    void brushStep() {
        // The grid is configured again on every step, with the image size given in both pairs, so
        // each pass times that work as well.
        renderer->configureGrid(kWidth, kHeight, kWidth, kHeight);
        // On a forward step x goes from 1900 to 1960 and on the next from 1960 to 1900, while y
        // moves from 1500 to 1520 on every step.
        const double from = forward ? 1900 : 1960, to = forward ? 1960 : 1900;
        forward = !forward;
        renderer->updateGrid(from, 1500, to, 1520, 300);
        renderer->renderToTexture(target, source);
        // An empty buffer is committed after the render and waited on, so the pass includes the
        // time until this buffer completes.
        auto done = context->commandQueue->makeCommandBuffer();
        done->commit();
        done->waitUntilCompleted();
    }

private:
    std::shared_ptr<mtl::Texture> makeTexture(bool filled) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, kWidth, kHeight, false);
        d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
        auto texture = context->device->makeTexture(d);
        if (filled) {
            std::mt19937 random(1);
            std::vector<std::uint8_t> bytes(kWidth * kHeight * 4);
            // Alpha bytes are 255 and the other bytes are noise seeded with 1, so every run warps
            // the same opaque picture.
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
            texture->replace(mtl::Region::make2D(0, 0, kWidth, kHeight), 0, bytes.data(), kWidth * 4);
        }
        return texture;
    }
};

void BM_Memcpy_4000x3000(benchmark::State& state) { benchratio::memcpyOf(state, kWidth * kHeight * 4); }
void BM_MeshWarpBrushStep_4000x3000(benchmark::State& state) {
    benchratio::timedPass(state, [] { Scene::shared().brushStep(); });
}

BENCHMARK(BM_Memcpy_4000x3000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshWarpBrushStep_4000x3000)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchratio::useBuiltBundle();
    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio divides the brush step's time by the memcpy of the full target.
    reporter.printRatios("BM_MeshWarpBrushStep_4000x3000", "BM_Memcpy_4000x3000", "mesh warp step + render 4000x3000");
    return 0;
}
