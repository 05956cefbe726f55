// The shape tools' warps: each one's bake (a texture pass at 1, 4 and 16
// megapixels) at the size its control starts with and at the largest its
// control and slider allow, and, where it has one, its preview of a
// 4000 × 3000 photo into a phone's drawable. The remap anchor samples where
// the warp does.
//
// Sizes are those of a 390 × 600-point canvas showing a 4:3 photo: the
// visible image is 390 × 292.5 points, so a length of p points is
// p / 292.5 of the image's shorter side, or p / 390 of its width.
#include "Quillmoren/Canvas/Renderers/BreastRendererNew.h"
#include "Quillmoren/Canvas/Renderers/GrowRendererNew.h"
#include "Quillmoren/Canvas/Renderers/HipsRendererNew.h"
#include "Quillmoren/Canvas/Renderers/LipsRenderer.h"
#include "Quillmoren/Canvas/Renderers/ShrinkRendererNew.h"
#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"
#include "Quillmoren/Canvas/Renderers/WaistRendererNew.h"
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

// The visible image of a 4:3 photo on the canvas, in points.
constexpr double kVisibleWidth = 390, kVisibleHeight = 292.5;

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

// The label of a size: the control's starting size, or its largest.
std::string sized(const std::string& warp, bool largest) { return largest ? warp + " largest" : warp; }

// ---- The circle warps ----

struct Circle {
    cg::Point centre;
    double radius, amount;  // radius: a fraction of the shorter side
};

using MakeRadial = RadialWarp(float, float, float, float, int, int);

template <typename Renderer>
void registerCircle(const std::string& name, MakeRadial* makeWarp, const Circle& c, bool withPreview) {
    const auto warp = [=](int w, int h) {
        return makeWarp(static_cast<float>(c.centre.x), static_cast<float>(c.centre.y), static_cast<float>(c.radius),
                        static_cast<float>(c.amount), w, h);
    };
    std::function<void(Renderer&, const Drawable&, const Texture&)> preview;
    if constexpr (requires(Renderer& r, const Drawable& d, const Texture& s) {
                      r.drawToDrawable(d, s, c.centre, c.radius, c.amount);
                  }) {
        if (withPreview) {
            preview = [c](Renderer& r, const Drawable& d, const Texture& s) {
                r.drawToDrawable(d, s, c.centre, c.radius, c.amount);
            };
        }
    }
    registerWarp<Renderer>(
        name, {.map = through(warp)},
        [c](Renderer& r, const Texture& t, const Texture& s) {
            r.renderToTexture(t, s, true, c.centre, c.radius, c.amount);
        },
        preview);
}

void registerCircles() {
    // Head, eye and breast: the circle of 60 points the controls start with,
    // and one that touches the visible image's shorter sides (the eye's and
    // breast's thumbs stop there).
    for (const bool largest : {false, true}) {
        const Circle bulge = largest ? Circle{{0.5, 0.5}, 0.5, 1.3} : Circle{{0.5, 0.4}, 0.2, 1.3};
        registerCircle<BreastRendererNew>(sized("bulge", largest), &RadialWarp::bulge, bulge, !largest);
    }
    // The brushes: 40 points as they start, 150 at the end of the brush-size slider.
    for (const bool largest : {false, true}) {
        const double radius = (largest ? 150.0 : 40.0) / kVisibleHeight;
        const cg::Point centre = largest ? cg::Point{0.5, 0.5} : cg::Point{0.5, 0.4};
        registerCircle<ShrinkRendererNew>(sized("shrink", largest), &RadialWarp::shrink, {centre, radius, 1.0}, false);
        registerCircle<GrowRendererNew>(sized("grow", largest), &RadialWarp::grow, {centre, radius, 1.0}, false);
    }
}

// ---- The outline boxes ----

struct Box {
    cg::Point centre;
    cg::Size size;  // fractions of the image's width and height
    double rotation, amount, curve;
};

// The controls' starting boxes in points, as fractions of the visible image.
Box boxOf(cg::Point centre, double widthPoints, double heightPoints, double rotation, double amount, double curve) {
    return {centre, {widthPoints / kVisibleWidth, heightPoints / kVisibleHeight}, rotation, amount, curve};
}
// The largest: the nose, waist and hips boxes grow without a bound, and once
// they cover the visible image every pixel lies within their reach; the lips
// box stops at the visible image's edges.
Box wholeImage(double rotation, double amount, double curve) { return {{0.5, 0.5}, {1, 1}, rotation, amount, curve}; }

using MakeBox = BoxWarp(float, float, float, float, float, float, float, float, int, int);

template <typename Renderer>
void registerBox(const std::string& name, MakeBox* makeWarp, const Box& b, bool withPreview) {
    const auto warp = [=](int w, int h) {
        return makeWarp(static_cast<float>(b.centre.x), static_cast<float>(b.centre.y),
                        static_cast<float>(b.size.width), static_cast<float>(b.size.height),
                        static_cast<float>(b.rotation), static_cast<float>(b.amount), static_cast<float>(b.curve), 1.0f,
                        w, h);
    };
    std::function<void(Renderer&, const Drawable&, const Texture&)> preview;
    if (withPreview) {
        preview = [b](Renderer& r, const Drawable& d, const Texture& s) {
            r.drawToDrawable(d, s, b.centre, b.size, b.rotation, b.amount, b.curve, 1.0);
        };
    }
    registerWarp<Renderer>(
        name, {.map = through(warp)},
        [b](Renderer& r, const Texture& t, const Texture& s) {
            r.renderToTexture(t, s, true, b.centre, b.size, b.rotation, b.amount, b.curve, 1.0);
        },
        preview);
}

void registerBoxes() {
    for (const bool largest : {false, true}) {
        const Box lips = largest ? Box{{0.5, 0.5}, {1, 1}, 0, 1.0, 0.02} : Box{{0.5, 0.4}, {0.2, 0.08}, 0, 1.0, 0.02};
        const auto lipsWarp = [=](int w, int h) {
            return LipsWarp::fuller(static_cast<float>(lips.centre.x), static_cast<float>(lips.centre.y),
                                    static_cast<float>(lips.size.width), static_cast<float>(lips.size.height),
                                    static_cast<float>(lips.amount), static_cast<float>(lips.curve), 1.0f, w, h);
        };
        std::function<void(LipsRenderer&, const Drawable&, const Texture&)> lipsPreview;
        if (!largest) {
            lipsPreview = [lips](LipsRenderer& r, const Drawable& d, const Texture& s) {
                r.drawToDrawable(d, s, lips.centre, lips.size, lips.amount, lips.curve, 1.0);
            };
        }
        registerWarp<LipsRenderer>(
            sized("lips", largest), {.map = through(lipsWarp)},
            [lips](LipsRenderer& r, const Texture& t, const Texture& s) {
                r.renderToTexture(t, s, true, lips.centre, lips.size, lips.amount, lips.curve, 1.0);
            },
            lipsPreview);

        registerBox<WaistRendererNew>(sized("nose", largest), &BoxWarp::squeeze,
                                      largest ? wholeImage(0, 1.0, 0.064) : boxOf({0.5, 0.5}, 100, 159, 0, 1.0, 0.064),
                                      false);
        registerBox<WaistRendererNew>(sized("waist", largest), &BoxWarp::squeeze,
                                      largest ? wholeImage(0.3, 1.0, 0) : Box{{0.5, 0.5}, {0.3, 0.3}, 0.3, 1.0, 0},
                                      !largest);
        registerBox<HipsRendererNew>(sized("hips", largest), &BoxWarp::widen,
                                     largest ? wholeImage(-0.2, 1.0, 0) : Box{{0.5, 0.7}, {0.6, 0.25}, -0.2, 1.0, 0},
                                     !largest);
    }
}

// ---- The stretches ----

// Tall 5 % taller (the lines, measured from the top, reach the shader
// measured from the bottom), slim 5 % narrower: the ends of their sliders.
// The lines start at 0.3 and 0.7; at their widest they lie on the image's edges.
void registerStretches() {
    for (const bool largest : {false, true}) {
        const double top = largest ? 0.0 : 0.3, bottom = largest ? 1.0 : 0.7;
        std::function<void(TallRenderer&, const Drawable&, const Texture&)> tallPreview;
        std::function<void(SlimRenderer&, const Drawable&, const Texture&)> slimPreview;
        if (!largest) {
            tallPreview = [=](TallRenderer& r, const Drawable& d, const Texture& s) {
                r.drawToDrawable(d, s, top, bottom, 1.05);
            };
            slimPreview = [=](SlimRenderer& r, const Drawable& d, const Texture& s) {
                r.drawToDrawable(d, s, top, bottom, 0.95);
            };
        }
        registerWarp<TallRenderer>(
            sized("tall", largest),
            {.heightFactor = 1.05,
             .map =
                 [=](PixelSize source) -> qmbench::Sampler {
                     const Stretch stretch(static_cast<float>(1 - top), static_cast<float>(1 - bottom), 1.05f,
                                           static_cast<int>(source.height));
                     const auto w = static_cast<float>(source.width);
                     return [stretch, w](float u, float v, float& x, float& y) {
                         x = u * w;
                         y = stretch(v * stretch.outputLength());
                     };
                 }},
            [=](TallRenderer& r, const Texture& t, const Texture& s) { r.renderToTexture(t, s, true, top, bottom, 1.05); },
            tallPreview);
        registerWarp<SlimRenderer>(
            sized("slim", largest),
            {.widthFactor = 0.95,
             .map =
                 [=](PixelSize source) -> qmbench::Sampler {
                     const Stretch stretch(static_cast<float>(top), static_cast<float>(bottom), 0.95f,
                                           static_cast<int>(source.width));
                     const auto h = static_cast<float>(source.height);
                     return [stretch, h](float u, float v, float& x, float& y) {
                         x = stretch(u * stretch.outputLength());
                         y = v * h;
                     };
                 }},
            [=](SlimRenderer& r, const Texture& t, const Texture& s) { r.renderToTexture(t, s, true, top, bottom, 0.95); },
            slimPreview);
    }
}

void registerWarps() {
    registerCircles();
    registerBoxes();
    registerStretches();
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerWarps); }
