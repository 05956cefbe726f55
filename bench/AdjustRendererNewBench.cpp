// The colour adjustment: a bake of a 4000 × 3000 image and a preview into a
// phone-sized drawable (1170 × 2532), each against a memcpy of its target's
// bytes.
#include <memory>
#include <random>

#include "Quillmoren/Canvas/AdjustRendererNew.h"
#include "bench/MemcpyRatio.h"

namespace {

// Both textures are 4000 × 3000 BGRA, so a bake writes 4000 × 3000 × 4 = 48,000,000 bytes, which
// is the count that BM_Memcpy_4000x3000 copies.
constexpr std::size_t kWidth = 4000, kHeight = 3000;
// These are doubles because they feed the layer's bounds rectangle; the preview memcpy below
// repeats them as integers: 1170 × 2532 × 4 = 11,849,760 bytes.
constexpr double kPreviewWidth = 1170, kPreviewHeight = 2532;
// Every adjustment away from rest, so each part of the colour maths runs.
const quillmoren::AdjustValues kValues{1.05, 1.2, 1.3, 0.25, -0.25};

struct Scene {
    // The function-local static builds one Scene on the first call, so every bake and preview run
    // shares the same renderer, textures and layer.
    static Scene& shared() {
        static Scene scene;
        return scene;
    }

    // The context must stay the first member: the renderer, makeTexture and makeLayer read it
    // while later members are initialised, so moving it below them would use an empty pointer.
    std::shared_ptr<quillmoren::ContextRenderer> context =
        std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
    quillmoren::AdjustRendererNew renderer{context};
    std::shared_ptr<mtl::Texture> source = makeTexture(true);
    std::shared_ptr<mtl::Texture> target = makeTexture(false);
    std::shared_ptr<ca::MetalLayer> layer = makeLayer();

    void bake() { renderer.renderToTexture(target, source, kValues, true); }
    // Each preview takes a fresh drawable from the layer.
    void preview() { renderer.drawToDrawable(layer->nextDrawable(), source, kValues); }

private:
    std::shared_ptr<mtl::Texture> makeTexture(bool filled) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, kWidth, kHeight, false);
        d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
        auto texture = context->device->makeTexture(d);
        if (filled) {
            std::mt19937 random(1);
            std::vector<std::uint8_t> bytes(kWidth * kHeight * 4);
            // Every fourth byte (i = 3, 7, 11, …) is alpha and stays at 255, so the pixels are
            // opaque. The other bytes come from a generator seeded with 1, so every run gets the
            // same pixels.
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
            // Each row is kWidth × 4 = 16,000 bytes, with no padding.
            texture->replace(mtl::Region::make2D(0, 0, kWidth, kHeight), 0, bytes.data(), kWidth * 4);
        }
        return texture;
    }

    std::shared_ptr<ca::MetalLayer> makeLayer() {
        auto made = std::make_shared<ca::MetalLayer>();
        made->setDevice(context->device);
        made->setBounds({0, 0, kPreviewWidth, kPreviewHeight});
        return made;
    }
};

void BM_Memcpy_4000x3000(benchmark::State& state) { benchratio::memcpyOf(state, kWidth * kHeight * 4); }
void BM_Memcpy_1170x2532(benchmark::State& state) { benchratio::memcpyOf(state, 1170u * 2532u * 4u); }
void BM_AdjustBake_4000x3000(benchmark::State& state) {
    benchratio::timedPass(state, [] { Scene::shared().bake(); });
}
void BM_AdjustPreview_1170x2532(benchmark::State& state) {
    benchratio::timedPass(state, [] { Scene::shared().preview(); });
}

BENCHMARK(BM_Memcpy_4000x3000)->UseRealTime()->Unit(benchmark::kMillisecond);
// Each adjustment benchmark is registered with arguments 1 and 0, and its function itself never
// reads state.range.
BENCHMARK(BM_AdjustBake_4000x3000)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_1170x2532)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustPreview_1170x2532)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchratio::useBuiltBundle();
    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios are printed only after RunSpecifiedBenchmarks has collected every run through the
    // reporter.
    reporter.printRatios("BM_AdjustBake_4000x3000", "BM_Memcpy_4000x3000", "colour adjustment bake 4000x3000");
    reporter.printRatios("BM_AdjustPreview_1170x2532", "BM_Memcpy_1170x2532", "colour adjustment preview 1170x2532");
    return 0;
}
