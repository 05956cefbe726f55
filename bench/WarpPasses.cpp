// The shape tools' warps: each one's bake (a texture pass at 1, 4 and 16
// megapixels) and, where it has one, its preview of a 4000 × 3000 photo into
// a phone's drawable. The remap anchor samples where the warp does.
#include "Quillmoren/Canvas/BreastRendererNew.h"
#include "Quillmoren/Canvas/GrowRendererNew.h"
#include "Quillmoren/Canvas/HipsRendererNew.h"
#include "Quillmoren/Canvas/LipsRenderer.h"
#include "Quillmoren/Canvas/ShrinkRendererNew.h"
#include "Quillmoren/Canvas/SlimRenderer.h"
#include "Quillmoren/Canvas/TallRenderer.h"
#include "Quillmoren/Canvas/WaistRendererNew.h"
#include "Quillmoren/Resources/Shaders/BulgeWarp.h"
#include "Quillmoren/Resources/Shaders/RegionWarp.h"
#include "Quillmoren/Resources/Shaders/StretchWarp.h"
#include "bench/BenchSupport.h"

namespace {

using namespace quillmoren;
using qmbench::PixelSize;
using qmshaders::warp::BoxWarp;
using qmshaders::warp::LipsWarp;
using qmshaders::warp::RadialWarp;
using qmshaders::warp::Stretch;
using Texture = std::shared_ptr<mtl::Texture>;
using Drawable = std::shared_ptr<ca::MetalDrawable>;

// A map of the quad through a warp that works in source pixels.
template <typename MakeWarp>
qmbench::SampleMap through(MakeWarp makeWarp) {
    return [makeWarp](PixelSize source) -> qmbench::Sampler {
        const auto warp = makeWarp(static_cast<int>(source.width), static_cast<int>(source.height));
        const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
        return [warp, w, h](float u, float v, float& x, float& y) { warp.map(u * w, v * h, x, y); };
    };
}

// Registers the bake and, given one, the preview of one warp.
template <typename Renderer>
void registerWarp(const std::string& name, const qmbench::QuadShape& shape,
                  std::function<void(Renderer&, const Texture& target, const Texture& source)> bake,
                  std::function<void(Renderer&, const Drawable&, const Texture& source)> preview = {}) {
    qmbench::registerPass(
        {.name = name + " bake",
         .target =
             [shape](PixelSize source) {
                 return PixelSize{static_cast<std::size_t>(static_cast<double>(source.width) * shape.widthFactor),
                                  static_cast<std::size_t>(static_cast<double>(source.height) * shape.heightFactor)};
             },
         .shape = shape,
         .make = [bake](PixelSize source, PixelSize target) -> std::function<void()> {
             auto renderer = std::make_shared<Renderer>(qmbench::context());
             auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
             return [=] { bake(*renderer, to, from); };
         }});
    if (!preview) return;
    qmbench::registerPass({.name = name + " preview",
                           .sources = {qmbench::kPhoto},
                           .target = [](PixelSize) { return qmbench::kDrawable; },
                           .shape = shape,
                           .make = [preview](PixelSize source, PixelSize) -> std::function<void()> {
                               auto renderer = std::make_shared<Renderer>(qmbench::context());
                               auto from = qmbench::photoTexture(source);
                               return [=] {
                                   preview(*renderer, qmbench::previewLayer()->nextDrawable(), from);
                                   qmbench::finishGpuWork();
                               };
                           }});
}

void registerWarps() {
    registerWarp<BreastRendererNew>(
        "bulge", {.map = through([](int w, int h) { return RadialWarp::bulge(0.5f, 0.4f, 0.2f, 1.3f, w, h); })},
        [](auto& r, const Texture& t, const Texture& s) { r.renderToTexture(t, s, true, {0.5, 0.4}, 0.2, 1.3); },
        [](auto& r, const Drawable& d, const Texture& s) { r.drawToDrawable(d, s, {0.5, 0.4}, 0.2, 1.3); });
    registerWarp<ShrinkRendererNew>(
        "shrink", {.map = through([](int w, int h) { return RadialWarp::shrink(0.5f, 0.4f, 0.1f, 1.0f, w, h); })},
        [](auto& r, const Texture& t, const Texture& s) { r.renderToTexture(t, s, true, {0.5, 0.4}, 0.1, 1.0); });
    registerWarp<GrowRendererNew>(
        "grow", {.map = through([](int w, int h) { return RadialWarp::grow(0.5f, 0.4f, 0.1f, 1.0f, w, h); })},
        [](auto& r, const Texture& t, const Texture& s) { r.renderToTexture(t, s, true, {0.5, 0.4}, 0.1, 1.0); });
    registerWarp<LipsRenderer>(
        "lips",
        {.map = through([](int w, int h) { return LipsWarp::fuller(0.5f, 0.4f, 0.2f, 0.08f, 1.0f, 0.02f, 1.0f, w, h); })},
        [](auto& r, const Texture& t, const Texture& s) {
            r.renderToTexture(t, s, true, {0.5, 0.4}, {0.2, 0.08}, 1.0, 0.02, 1.0);
        },
        [](auto& r, const Drawable& d, const Texture& s) {
            r.drawToDrawable(d, s, {0.5, 0.4}, {0.2, 0.08}, 1.0, 0.02, 1.0);
        });
    registerWarp<WaistRendererNew>(
        "waist",
        {.map = through(
             [](int w, int h) { return BoxWarp::squeeze(0.5f, 0.5f, 0.3f, 0.3f, 0.3f, 1.0f, 0.0f, 1.0f, w, h); })},
        [](auto& r, const Texture& t, const Texture& s) {
            r.renderToTexture(t, s, true, {0.5, 0.5}, {0.3, 0.3}, 0.3, 1.0, 0.0, 1.0);
        },
        [](auto& r, const Drawable& d, const Texture& s) {
            r.drawToDrawable(d, s, {0.5, 0.5}, {0.3, 0.3}, 0.3, 1.0, 0.0, 1.0);
        });
    registerWarp<HipsRendererNew>(
        "hips",
        {.map = through(
             [](int w, int h) { return BoxWarp::widen(0.5f, 0.7f, 0.6f, 0.25f, -0.2f, 1.0f, 0.0f, 1.0f, w, h); })},
        [](auto& r, const Texture& t, const Texture& s) {
            r.renderToTexture(t, s, true, {0.5, 0.7}, {0.6, 0.25}, -0.2, 1.0, 0.0, 1.0);
        },
        [](auto& r, const Drawable& d, const Texture& s) {
            r.drawToDrawable(d, s, {0.5, 0.7}, {0.6, 0.25}, -0.2, 1.0, 0.0, 1.0);
        });
    // Tall 5 % taller (the lines at 0.3 and 0.7 of the height from the top
    // reach the shader measured from the bottom), slim 5 % narrower.
    registerWarp<TallRenderer>(
        "tall",
        {.heightFactor = 1.05,
         .map =
             [](PixelSize source) -> qmbench::Sampler {
                 const Stretch stretch(0.7f, 0.3f, 1.05f, static_cast<int>(source.height));
                 const auto w = static_cast<float>(source.width);
                 return [stretch, w](float u, float v, float& x, float& y) {
                     x = u * w;
                     y = stretch(v * stretch.outputLength());
                 };
             }},
        [](auto& r, const Texture& t, const Texture& s) { r.renderToTexture(t, s, true, 0.3, 0.7, 1.05); },
        [](auto& r, const Drawable& d, const Texture& s) { r.drawToDrawable(d, s, 0.3, 0.7, 1.05); });
    registerWarp<SlimRenderer>(
        "slim",
        {.widthFactor = 0.95,
         .map =
             [](PixelSize source) -> qmbench::Sampler {
                 const Stretch stretch(0.3f, 0.7f, 0.95f, static_cast<int>(source.width));
                 const auto h = static_cast<float>(source.height);
                 return [stretch, h](float u, float v, float& x, float& y) {
                     x = stretch(u * stretch.outputLength());
                     y = v * h;
                 };
             }},
        [](auto& r, const Texture& t, const Texture& s) { r.renderToTexture(t, s, true, 0.3, 0.7, 0.95); },
        [](auto& r, const Drawable& d, const Texture& s) { r.drawToDrawable(d, s, 0.3, 0.7, 0.95); });
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerWarps); }
