// The brushes' passes: one step of the move brush's mesh warp and its render
// (a redraw of what the step moved), the full render of a warped grid
// (1, 4 and 16 megapixels), and the loupe, a region of a 4000 × 3000 photo
// drawn into its 360 × 360 texture. After the table: the mesh warp's peak
// memory at 12 megapixels beside a plain bake's.
#include <fstream>
#include <string>

#include "Quillmoren/Canvas/RegionRenderer.h"
#include "Quillmoren/Canvas/ReshapeRenderer.h"
#include "Quillmoren/Canvas/TextureRendererNew.h"
#include "bench/BenchSupport.h"

namespace {

using qmbench::PixelSize;

// The loupe of a 120-point square over a 390 × 520-point view of the image.
const cg::Rect kLoupeRegion{0.4, 0.4, 120.0 / 390.0, 120.0 / 520.0};

// A brush of 300 pixels at 4000 × 3000, at the centre of the photo, moving
// from x to x + 60 (scaled to the photo's width).
void brushStep(quillmoren::ReshapeRenderer& renderer, PixelSize source, bool forward) {
    const double scale = static_cast<double>(source.width) / 4000.0;
    const double fromX = (forward ? 1900 : 1960) * scale, toX = (forward ? 1960 : 1900) * scale;
    renderer.updateGrid(fromX, 1500 * scale, toX, 1520 * scale, 300 * scale);
}

void registerPasses() {
    // Back and forth, so the grid stays near its built shape over any number
    // of steps; each render redraws what its step moved.
    qmbench::registerPass({.name = "mesh warp step",
                           .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
                               auto renderer = std::make_shared<quillmoren::ReshapeRenderer>(qmbench::context());
                               auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
                               const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
                               auto forward = std::make_shared<bool>(true);
                               return [=] {
                                   renderer->configureGrid(w, h, w, h);
                                   brushStep(*renderer, source, *forward);
                                   *forward = !*forward;
                                   renderer->renderToTexture(to, from);
                                   qmbench::finishGpuWork();
                               };
                           }});
    // Into two targets in turn, so every render draws the whole grid.
    qmbench::registerPass({.name = "mesh warp render",
                           .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
                               auto renderer = std::make_shared<quillmoren::ReshapeRenderer>(qmbench::context());
                               auto from = qmbench::photoTexture(source);
                               auto targets = std::make_shared<std::vector<std::shared_ptr<mtl::Texture>>>(
                                   std::vector{qmbench::emptyTexture(target), qmbench::emptyTexture(target)});
                               const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
                               renderer->configureGrid(w, h, w, h);
                               brushStep(*renderer, source, true);
                               auto next = std::make_shared<std::size_t>(0);
                               return [=] {
                                   renderer->renderToTexture((*targets)[*next ^= 1], from);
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

// The process's resident memory and its peak since the last reset, in MB.
double residentMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    }
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// How far above the memory of its source and target the mesh warp's step and
// render reach at 12 megapixels, beside a plain bake's (a textured quad).
// Measured in a fresh process, before any benchmark has grown the GPU
// stand-in's scratch memory.
std::string meshMemory() {
    const PixelSize photo = qmbench::kPhoto;
    auto from = qmbench::photoTexture(photo), to = qmbench::emptyTexture(photo);
    // The target's pages in memory first, as a pass finds them.
    to->replace(mtl::Region::make2D(0, 0, photo.width, photo.height), 0, qmbench::photoBytes(photo).data(),
                photo.width * 4);
    qmbench::finishGpuWork();
    auto peakAbove = [](const std::function<void()>& pass) {
        const double before = residentMegabytes("VmRSS:");
        resetPeak();
        pass();
        return residentMegabytes("VmHWM:") - before;
    };
    const double bake = peakAbove([&] {
        auto renderer = std::make_shared<quillmoren::TextureRendererNew>(qmbench::context());
        renderer->renderToTexture(to, from, true);
    });
    const double mesh = peakAbove([&] {
        auto renderer = std::make_shared<quillmoren::ReshapeRenderer>(qmbench::context());
        const double w = static_cast<double>(photo.width), h = static_cast<double>(photo.height);
        renderer->configureGrid(w, h, w, h);
        brushStep(*renderer, photo, true);
        renderer->renderToTexture(to, from);
        qmbench::finishGpuWork();
    });
    const double texture = static_cast<double>(photo.bytes()) / (1024.0 * 1024.0);
    char line[200];
    std::snprintf(line, sizeof line,
                  "memory: mesh warp %s peaks %.0f MB above its source and target, a plain bake %.0f MB "
                  "(one texture: %.0f MB)\n",
                  photo.label().c_str(), mesh, bake, texture);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    qmbench::prepare(argv);
    const std::string memory = meshMemory();
    registerPasses();
    const int status = qmbench::runAndPrintTable(argc, argv);
    std::fputs(memory.c_str(), stdout);
    return status;
}
