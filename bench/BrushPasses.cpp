// The brushes' passes: one step of the move brush's mesh warp and the render
// of the warped grid (1, 4 and 16 megapixels), and the loupe, a region of a
// 4000 × 3000 photo drawn into its 360 × 360 texture.
#include "Quillmoren/Canvas/RegionRenderer.h"
#include "Quillmoren/Canvas/ReshapeRenderer.h"
#include "bench/BenchSupport.h"

namespace {

using qmbench::PixelSize;

// The loupe of a 120-point square over a 390 × 520-point view of the image.
const cg::Rect kLoupeRegion{0.4, 0.4, 120.0 / 390.0, 120.0 / 520.0};

void registerPasses() {
    // A brush of 300 pixels at 4000 × 3000 moving back and forth by 60, so
    // the grid stays near its built shape over any number of steps.
    qmbench::registerPass(
        {.name = "mesh warp step",
         .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
             auto renderer = std::make_shared<quillmoren::ReshapeRenderer>(qmbench::context());
             auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
             const double scale = static_cast<double>(source.width) / 4000.0;
             const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
             auto forward = std::make_shared<bool>(true);
             return [=] {
                 renderer->configureGrid(w, h, w, h);
                 const double fromX = (*forward ? 1900 : 1960) * scale, toX = (*forward ? 1960 : 1900) * scale;
                 *forward = !*forward;
                 renderer->updateGrid(fromX, 1500 * scale, toX, 1520 * scale, 300 * scale);
                 renderer->renderToTexture(to, from);
                 qmbench::finishGpuWork();
             };
         }});
    qmbench::registerPass(
        {.name = "loupe",
         .sources = {qmbench::kPhoto},
         .target = [](PixelSize) { return PixelSize{360, 360}; },
         .shape = {.fill = true,
                   .map =
                       [](PixelSize source) -> qmbench::Sampler {
                           const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
                           return [w, h](float u, float v, float& x, float& y) {
                               x = static_cast<float>(kLoupeRegion.minX() + u * kLoupeRegion.width()) * w;
                               y = static_cast<float>(kLoupeRegion.minY() + v * kLoupeRegion.height()) * h;
                           };
                       }},
         .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
             auto renderer = std::make_shared<quillmoren::RegionRenderer>(qmbench::context());
             auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
             return [=] {
                 renderer->renderRegion(to, from, kLoupeRegion);
                 qmbench::finishGpuWork();
             };
         }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
