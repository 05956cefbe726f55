// The colour adjustment with every slider away from rest, so each part of the
// colour maths runs: its bake at 1, 4 and 16 megapixels and its preview of a
// 4000 × 3000 photo into a phone's drawable.
#include "Quillmoren/Canvas/Renderers/AdjustRendererNew.h"
#include "bench/BenchSupport.h"

namespace {

using qmbench::PixelSize;

const quillmoren::AdjustValues kValues{1.05, 1.2, 1.3, 0.25, -0.25};

void registerPasses() {
    qmbench::registerPass({.name = "colour bake",
                           .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
                               auto renderer = std::make_shared<quillmoren::AdjustRendererNew>(qmbench::context());
                               auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
                               return [=] { renderer->renderToTexture(to, from, kValues, true); };
                           }});
    // Each frame's presented drawable reaches the layer, as the run loop
    // would take it.
    qmbench::registerPass({.name = "colour preview",
                           .sources = {qmbench::kPhoto},
                           .target = [](PixelSize) { return qmbench::kDrawable; },
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               auto renderer = std::make_shared<quillmoren::AdjustRendererNew>(qmbench::context());
                               auto from = qmbench::photoTexture(source);
                               return [=] {
                                   renderer->drawToDrawable(qmbench::previewLayer()->nextDrawable(), from, kValues);
                                   qmbench::finishGpuWork();
                               };
                           }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
