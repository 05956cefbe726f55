// The move brush's passes: one step of its mesh warp and its render (a
// redraw of what the step moved) with the brush of 40 points it starts with
// and the largest of 150, the full render of a grid deformed over the whole
// photo by many strokes (1, 4 and 16 megapixels), and the loupe, a region of
// a 4000 × 3000 photo drawn into its 360 × 360 texture. After the table: the
// slowest step of strokes of 200 steps at 16 megapixels, and the mesh warp's
// peak memory at 12 megapixels beside a plain bake's.
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

#include "Quillmoren/Canvas/Renderers/RegionRenderer.h"
#include "Quillmoren/Canvas/Renderers/ReshapeRenderer.h"
#include "Quillmoren/Canvas/Renderers/TextureRendererNew.h"
#include "bench/BenchSupport.h"

namespace {

using qmbench::PixelSize;
using quillmoren::ReshapeRenderer;

// The loupe of a 120-point square over a 390 × 520-point view of the image.
const cg::Rect kLoupeRegion{0.4, 0.4, 120.0 / 390.0, 120.0 / 520.0};

// Lengths on a 390 × 600-point canvas showing a 4:3 photo: the visible image
// is 292.5 points high, so p points are p / 292.5 of the photo's height.
double pixelsOf(double points, PixelSize source) { return points / 292.5 * static_cast<double>(source.height); }

// The brush as it starts, and at the end of the brush-size slider.
constexpr double kDefaultBrush = 40, kLargestBrush = 150;
// One finger event: 6 points.
constexpr double kEventPoints = 6;

std::string sized(const std::string& pass, double brushPoints) {
    return brushPoints == kLargestBrush ? pass + " largest" : pass;
}

// A step of the brush at the centre of the photo, from left to right or back.
void brushStep(ReshapeRenderer& renderer, PixelSize source, double brushPoints, bool forward) {
    const double x = static_cast<double>(source.width) / 2, y = static_cast<double>(source.height) / 2;
    const double step = pixelsOf(kEventPoints, source);
    const double from = forward ? x : x + step, to = forward ? x + step : x;
    renderer.updateGrid(from, y, to, y, pixelsOf(brushPoints, source));
}

// Deforms the grid over the whole photo: short strokes of the brush as it
// starts, 30 points each in events of 6, centred on an 8 × 6 lattice over the
// photo and each turned from the one before by the golden angle.
void deformWholePhoto(ReshapeRenderer& renderer, PixelSize source) {
    const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
    const double step = pixelsOf(kEventPoints, source), radius = pixelsOf(kDefaultBrush, source);
    int stroke = 0;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column, ++stroke) {
            const double angle = 2.399963229728653 * stroke;
            const double dx = std::cos(angle) * step, dy = std::sin(angle) * step;
            double x = w * (column + 0.5) / 8 - 2.5 * dx, y = h * (row + 0.5) / 6 - 2.5 * dy;
            for (int event = 0; event < 5; ++event, x += dx, y += dy) renderer.updateGrid(x, y, x + dx, y + dy, radius);
        }
    }
}

// Smooth waves of some tens of pixels: where a deformed grid's pixels sample,
// for the remap anchor.
qmbench::SampleMap waves() {
    return [](PixelSize source) -> qmbench::Sampler {
        const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
        const float amplitude = 0.01f * h;
        return [=](float u, float v, float& x, float& y) {
            x = u * w + amplitude * std::sin(6.283f * 3 * v);
            y = v * h + amplitude * std::sin(6.283f * 4 * u);
        };
    };
}

void registerPasses() {
    // Back and forth, so the grid stays near its built shape over any number
    // of steps; each render redraws what its step moved.
    for (const double brush : {kDefaultBrush, kLargestBrush}) {
        qmbench::registerPass({.name = sized("mesh warp step", brush),
                               .make = [brush](PixelSize source, PixelSize target) -> std::function<void()> {
                                   auto renderer = std::make_shared<ReshapeRenderer>(qmbench::context());
                                   auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
                                   const double w = static_cast<double>(source.width),
                                                h = static_cast<double>(source.height);
                                   auto forward = std::make_shared<bool>(true);
                                   return [=] {
                                       renderer->configureGrid(w, h, w, h);
                                       brushStep(*renderer, source, brush, *forward);
                                       *forward = !*forward;
                                       renderer->renderToTexture(to, from);
                                       qmbench::finishGpuWork();
                                   };
                               }});
    }
    // Into two targets in turn, so every render draws the whole grid.
    qmbench::registerPass({.name = "mesh render deformed",
                           .shape = {.map = waves()},
                           .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
                               auto renderer = std::make_shared<ReshapeRenderer>(qmbench::context());
                               auto from = qmbench::photoTexture(source);
                               auto targets = std::make_shared<std::vector<std::shared_ptr<mtl::Texture>>>(
                                   std::vector{qmbench::emptyTexture(target), qmbench::emptyTexture(target)});
                               const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
                               renderer->configureGrid(w, h, w, h);
                               deformWholePhoto(*renderer, source);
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

// Strokes of 200 steps at 16 megapixels on every core, each step's grid
// update and redraw timed to completion: a circle of 300 points around the
// photo's centre (about 9 points an event), with each brush.
std::string strokeSteps() {
    const PixelSize photo = qmbench::ofMegapixels(16);
    const double w = static_cast<double>(photo.width), h = static_cast<double>(photo.height);
    auto from = qmbench::photoTexture(photo), to = qmbench::emptyTexture(photo);
    std::string lines;
    for (const double brush : {kDefaultBrush, kLargestBrush}) {
        auto renderer = std::make_shared<ReshapeRenderer>(qmbench::context());
        renderer->configureGrid(w, h, w, h);
        renderer->renderToTexture(to, from);
        qmbench::finishGpuWork();
        constexpr int kSteps = 200;
        const double radius = pixelsOf(150, photo) / 2;
        auto at = [&](int step) {
            const double angle = 6.283185307179586 * step / kSteps;
            return std::pair{w / 2 + radius * std::cos(angle), h / 2 + radius * std::sin(angle)};
        };
        std::vector<double> times;
        for (int step = 0; step < kSteps; ++step) {
            const auto [x0, y0] = at(step);
            const auto [x1, y1] = at(step + 1);
            const auto start = std::chrono::steady_clock::now();
            renderer->updateGrid(x0, y0, x1, y1, pixelsOf(brush, photo));
            renderer->renderToTexture(to, from);
            qmbench::finishGpuWork();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        char line[200];
        std::snprintf(line, sizeof line, "stroke: %d steps of the %.0f-point brush, %s, %d threads: median %.2f ms, slowest %.2f ms\n",
                      kSteps, brush, photo.label().c_str(), qmbench::allThreads(), qmbench::medianOf(times),
                      *std::max_element(times.begin(), times.end()));
        lines += line;
    }
    return lines;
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
        auto renderer = std::make_shared<ReshapeRenderer>(qmbench::context());
        const double w = static_cast<double>(photo.width), h = static_cast<double>(photo.height);
        renderer->configureGrid(w, h, w, h);
        brushStep(*renderer, photo, kDefaultBrush, true);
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
    // The strokes run with the steps they time: at 16 megapixels on every core.
    const std::string strokeRow =
        "mesh warp step " + qmbench::ofMegapixels(16).label() + " " + std::to_string(qmbench::allThreads());
    if (qmbench::filterMatches(argc, argv, strokeRow)) {
        std::fputs(strokeSteps().c_str(), stdout);
    }
    std::fputs(memory.c_str(), stdout);
    return status;
}
