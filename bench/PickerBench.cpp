// How soon the picker's library sheet shows and fills, with a Pictures
// folder of 100 photos of 12 to 16 megapixels (JPEGs made at run time in a
// temporary folder: four pictures, each under 25 names) and an empty
// thumbnail cache of its own. The sheet runs headless on the virtual clock
// (animations take no time); the times are real.
//
//   sheet shown         the tap (the picker presented) to the first picture
//                       of the window with the sheet's grid in it
//   visible, first      the tap to every tile in view showing its thumbnail
//                       or its unreadable mark, with the cache empty
//   visible, cached     the same again, from the cache the first run filled
//
// Anchor, measured in the same run: the decoder making one thumbnail of the
// 16-megapixel photo at the size the tiles use. Each moment is printed in
// milliseconds and as a multiple of the anchor, for screens of scale 1 and
// 2 (tiles of 96 and 192 pixels). Run: build-release/bench/bench_PickerBench
// [SCALE].
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Photos/ImagePickerController.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Photos/ThumbnailCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int repetitions = 3;
constexpr qmbench::PixelSize photoSizes[] = {{4000, 3000}, {4240, 3180}, {4480, 3360}, {4608, 3456}};
constexpr int namesPerPhoto = 25;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The photos, newest first by name: p000.jpg is the newest.
std::vector<std::string> makePhotos(const std::string& folder) {
    std::vector<std::string> originals;
    for (const auto& size : photoSizes) {
        const auto bytes = qmbench::photoBytes(size);
        const QImage picture(bytes.data(), int(size.width), int(size.height), int(size.width * 4),
                             QImage::Format_ARGB32);
        const std::string path = folder + "/.original-" + std::to_string(size.width) + ".jpg";
        QImageWriter writer(QString::fromStdString(path), "jpeg");
        writer.setQuality(90);
        writer.write(picture);
        originals.push_back(path);
    }
    std::vector<std::string> photos;
    for (int i = 0; i < namesPerPhoto * int(originals.size()); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/p%03d.jpg", i);
        const std::string path = folder + name;
        fs::create_hard_link(originals[std::size_t(i) % originals.size()], path);
        photos.push_back(path);
    }
    return photos;
}

struct Moments {
    double shown = 0, visible = 0;
};

class Run {
public:
    Run() {
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
    }

    // Taps, and waits (polling the main queue) until every tile in view
    // has its thumbnail or its mark.
    Moments openSheet() {
        Moments moments;
        const auto start = Clock::now();
        auto picker = std::make_shared<ui::ImagePickerController>();
        picker->setSourceType(ui::ImagePickerController::SourceType::photoLibrary);
        root_->present(picker, true);
        harness_.runUntilIdle();
        window_->snapshot();
        moments.shown = millisecondsSince(start);
        qmtest::finishTransitions(harness_, *window_);
        const auto& grid = *dynamic_cast<ui::PhotoLibraryScreenView&>(*picker->view()).grid();
        while (!allVisibleFilled(grid)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            harness_.runUntilIdle();
        }
        moments.visible = millisecondsSince(start);
        picker->dismiss(false);
        qmtest::finishTransitions(harness_, *window_);
        harness_.finishBackgroundWork();
        return moments;
    }

private:
    static bool allVisibleFilled(const ui::PhotoGridView& grid) {
        for (std::size_t i = 0; i < grid.count(); ++i) {
            const auto tile = grid.tileAt(i);
            if (tile && !tile->isUnreadable() && !tile->imageView()->image()) return false;
        }
        return true;
    }

    qmtest::Harness harness_;
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
};

void printLoad(const char* when) {
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    std::printf("== load %s: %s %s %s\n", when, one.c_str(), five.c_str(), fifteen.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    qmbench::prepare(argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // headless: no display needed
    QGuiApplication app(argc, argv);
    QTemporaryDir pictures, cache;
    std::printf("making 100 photos of 12 to 16 MP in %s\n", pictures.path().toStdString().c_str());
    const auto photos = makePhotos(pictures.path().toStdString());
    ui::PhotoSettings::setPicturesFolder(pictures.path().toStdString());
    const std::string cacheFolder = cache.path().toStdString() + "/thumbnails";
    ui::PhotoSettings::setThumbnailsFolder(cacheFolder);
    printLoad("before");

    std::printf("\n%-6s %-22s %10s %10s\n", "scale", "moment", "median ms", "x anchor");
    // `bench_PickerBench 2` runs only the screen of scale 2 (for profiling).
    std::vector<double> scales{1.0, 2.0};
    if (argc > 1) scales = {std::atof(argv[1])};
    for (const double scale : scales) {
        Run run;
        ui::Screen::main().setScale(scale);
        const double tilePixels = std::ceil((390 - 3 * ui::PhotoGridView::spacing) / 4 * scale);
        const auto size = ui::ThumbnailCache::sizeForTile(tilePixels);
        std::vector<double> anchor;
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(ui::ImageDecoder::decodeThumbnailFile(photos[3], size.edge));
            anchor.push_back(millisecondsSince(start));
        }
        std::vector<double> shown, first, cached;
        for (int r = 0; r < repetitions; ++r) {
            fs::remove_all(cacheFolder);
            const Moments cold = run.openSheet();
            const Moments warm = run.openSheet();
            shown.push_back(cold.shown);
            first.push_back(cold.visible);
            cached.push_back(warm.visible);
        }
        const double a = median(anchor);
        const auto row = [&](const char* moment, double ms) {
            std::printf("%-6.0f %-22s %10.1f %10.2f\n", scale, moment, ms, ms / a);
        };
        row("anchor: one thumbnail", a);
        row("sheet shown", median(shown));
        row("visible, first", median(first));
        row("visible, cached", median(cached));
        std::printf("%-6.0f (tiles of %.0f px, cache size \"%s\")\n", scale, tilePixels, size.folder);
    }
    printLoad("after");
    return 0;
}
