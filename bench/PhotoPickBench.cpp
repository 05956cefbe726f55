// The photo paths around the crop screen, each as a multiple of a memory
// copy of the same bytes measured in the same run, on one thread and on
// every core:
//   - the pick of a 4032 × 3024 JPEG shot with orientation right: its decode
//     (pixels as stored), the upright redraw of the picked image into an
//     image context of its size in points (an exact pixel permutation), the
//     fit to 4000 points, and the three together;
//   - the cut at zoom 2: the middle quarter of a 4000 × 3000 image.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "MemcpyRatio.h"
#include "Quillmoren/Canvas/ImageHelpers.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/ImageDecoder.h"

namespace {

constexpr int shotWidth = 4032, shotHeight = 3024;
constexpr std::size_t photoWidth = 4000, photoHeight = 3000;
const cg::Rect zoomTwoCut(1000, 750, 2000, 1500);

// Smooth shading with some noise, opaque: as a photo compresses.
QImage photoLike(int width, int height) {
    std::mt19937 random(7);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x / 16 + static_cast<int>(random() % 8)) & 255,
                          (y / 12 + static_cast<int>(random() % 8)) & 255, ((x + y) / 28) & 255);
    }
    return image;
}

// The shot as a camera writes it: a JPEG with an EXIF orientation of 6
// (turn right to show), in an APP1 segment right after the start marker.
const std::vector<std::uint8_t>& shotFile() {
    static const std::vector<std::uint8_t> file = [] {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(photoLike(shotWidth, shotHeight));
        const char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                             1,   0,   0,   0,   6, 0, 0, 0,   0,  0, 0, 0, 0, 0};
        QByteArray segment("\xFF\xE1", 2);
        segment.append(static_cast<char>(0)).append(static_cast<char>(sizeof exif + 2)).append(exif, sizeof exif);
        jpeg.insert(2, segment);
        return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
    }();
    return file;
}

std::shared_ptr<ui::Image> pickedShot() {
    static const auto image = ui::ImageDecoder::decodeData(shotFile()).image;
    return image;
}

std::shared_ptr<const cg::Image> photo() {
    static const auto image = cg::imageFromQImage(photoLike(photoWidth, photoHeight));
    return image;
}

// The photo-choice screen's redraw: an image context of the picture's size
// in points, not opaque, at its scale, the picture drawn at the origin.
std::shared_ptr<ui::Image> uprightRedraw(const std::shared_ptr<ui::Image>& image) {
    ui::graphicsBeginImageContext(image->size(), false, image->scale());
    image->draw(cg::Rect({0, 0}, image->size()));
    auto upright = ui::graphicsGetImageFromCurrentImageContext();
    ui::graphicsEndImageContext();
    return upright;
}

std::shared_ptr<ui::Image> pick() {
    const auto picked = ui::ImageDecoder::decodeData(shotFile()).image;
    return quillmoren::scaledToFit(uprightRedraw(picked), 4000);
}

// Each pass runs with state.range(0) OpenMP threads (0: every core).
template <typename Pass>
void withThreads(benchmark::State& state, std::size_t bytes, Pass&& pass) {
    const int all = omp_get_num_procs();
    omp_set_num_threads(state.range(0) == 0 ? all : static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(pass());  // warm: the pages are touched once
    for (auto _ : state) benchmark::DoNotOptimize(pass());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    omp_set_num_threads(all);
}

constexpr std::size_t shotBytes = std::size_t{shotWidth} * shotHeight * 4;
const std::size_t cutBytes = static_cast<std::size_t>(zoomTwoCut.size.width * zoomTwoCut.size.height * 4);

void MemcpyShot(benchmark::State& state) { benchratio::memcpyOf(state, shotBytes); }
void MemcpyCut(benchmark::State& state) { benchratio::memcpyOf(state, cutBytes); }

void Decode(benchmark::State& state) {
    withThreads(state, shotBytes, [] { return ui::ImageDecoder::decodeData(shotFile()).image; });
}
void UprightRedraw(benchmark::State& state) {
    const auto picked = pickedShot();
    withThreads(state, shotBytes, [&] { return uprightRedraw(picked); });
}
void ScaledToFit(benchmark::State& state) {
    const auto upright = uprightRedraw(pickedShot());
    withThreads(state, shotBytes, [&] { return quillmoren::scaledToFit(upright, 4000); });
}
void Pick(benchmark::State& state) { withThreads(state, shotBytes, [] { return pick(); }); }
void CutAtZoomTwo(benchmark::State& state) {
    const auto source = photo();
    withThreads(state, cutBytes, [&] { return source->cropping(zoomTwoCut); });
}

BENCHMARK(MemcpyShot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemcpyCut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Decode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UprightRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScaledToFit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Pick)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CutAtZoomTwo)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Idle OpenMP threads that spin between passes take the cores the next
    // pass needs on a shared machine: measure with sleeping idle threads, as
    // the program runs (scripts/run). OpenMP reads the policy before main.
    if (!std::getenv("OMP_WAIT_POLICY")) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchratio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("(OpenMP wait policy %s)\n", std::getenv("OMP_WAIT_POLICY"));
    reporter.printRatios("Decode", "MemcpyShot", "decode 4032x3024 JPEG (right)");
    reporter.printRatios("UprightRedraw", "MemcpyShot", "upright redraw of it");
    reporter.printRatios("ScaledToFit", "MemcpyShot", "fit to 4000");
    reporter.printRatios("Pick", "MemcpyShot", "whole pick");
    reporter.printRatios("CutAtZoomTwo", "MemcpyCut", "cut 2000x1500 of 4000x3000");
    benchmark::Shutdown();
    return 0;
}
