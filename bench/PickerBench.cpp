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
//   after idle, scroll  the sheet left idle (every thumbnail it makes ahead
//                       made), then a screen down: the tiles in view without
//                       a thumbnail at once, and the time until none is
//   two saved results   visible, first, with two of the app's own 12 MP PNG
//                       results newest, their thumbnails written when they
//                       were saved; and the same with those entries removed
//
// Anchor, measured in the same run: the decoder making one thumbnail of the
// 16-megapixel photo at the size the tiles use. Each moment is printed in
// milliseconds and as a multiple of the anchor, for screens of scale 1 and
// 2 (tiles of 96 and 192 pixels).
//
// Then the hostile folders and cache entries, each beside an ordinary one:
// the sheet over 100,000 files in one folder and over 1500 nested folders
// (the tap to the sheet shown, to every name listed, the peak memory
// growth, and the longest turn of the main queue meanwhile), and a
// thumbnail asked of the cache when its entry has 100 MB or 250 MB of text
// (valid or stale), is a named pipe or a link to a valid entry elsewhere,
// or its size folder is a link. Run:
// build-release/bench/bench_PickerBench [SCALE] (SCALE: that screen only,
// and no hostile rows).
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Photos/ImagePickerController.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoAlbum.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Photos/PhotoListing.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Photos/ThumbnailCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/PeakMemory.h"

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
    double shown = 0, visible = 0, listed = 0;
    std::int64_t peakMegabytes = 0;
    std::size_t photos = 0;
    double longestTurn = 0;  // of the main queue, in milliseconds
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
        auto picker = present(moments, start);
        waitUntilVisibleFilled(grid(*picker));
        moments.visible = millisecondsSince(start);
        close(picker);
        return moments;
    }

    // Taps, and waits until the folder is listed (the grid holds every
    // photo found): the tap to the sheet shown and to that, and the peak
    // memory growth meanwhile.
    Moments listFolder() {
        Moments moments;
        const qmtest::PeakMemoryGrowth growth;
        const auto start = Clock::now();
        auto picker = present(moments, start);
        // The main queue runs as the batches arrive, each turn timed.
        std::atomic<bool> walked{false};
        std::thread watcher([&] {
            ui::PhotoListing::queue().waitUntilIdle();
            walked = true;
        });
        for (bool last = false; !last;) {
            last = walked;
            const auto turn = Clock::now();
            harness_.runUntilIdle();
            moments.longestTurn = std::max(moments.longestTurn, millisecondsSince(turn));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        watcher.join();
        moments.listed = millisecondsSince(start);
        moments.peakMegabytes = growth.megabytes();
        moments.photos = grid(*picker).count();
        close(picker);
        return moments;
    }

    // Opens the sheet and leaves it idle until everything it makes ahead is
    // made, then moves a screen down: how many tiles in view have no
    // thumbnail at once, and the time until every one has.
    std::pair<std::size_t, double> scrollAfterIdle() {
        Moments moments;
        auto picker = present(moments, Clock::now());
        auto& grid = this->grid(*picker);
        waitUntilVisibleFilled(grid);
        harness_.finishBackgroundWork();
        const auto start = Clock::now();
        grid.setContentOffset({0, grid.frameForTile(grid.indicesInView().end).minY()});
        harness_.runUntilIdle();
        const std::size_t empty = emptyInView(grid);
        waitUntilVisibleFilled(grid);
        const double filled = millisecondsSince(start);
        close(picker);
        return {empty, filled};
    }

private:
    std::shared_ptr<ui::ImagePickerController> present(Moments& moments, Clock::time_point start) {
        auto picker = std::make_shared<ui::ImagePickerController>();
        picker->setSourceType(ui::ImagePickerController::SourceType::photoLibrary);
        root_->present(picker, true);
        harness_.runUntilIdle();
        window_->snapshot();
        moments.shown = millisecondsSince(start);
        qmtest::finishTransitions(harness_, *window_);
        return picker;
    }
    void close(const std::shared_ptr<ui::ImagePickerController>& picker) {
        picker->dismiss(false);
        qmtest::finishTransitions(harness_, *window_);
        harness_.finishBackgroundWork();
    }
    static ui::PhotoGridView& grid(ui::ImagePickerController& picker) {
        return *dynamic_cast<ui::PhotoLibraryScreenView&>(*picker.view()).grid();
    }
    void waitUntilVisibleFilled(const ui::PhotoGridView& grid) {
        while (grid.count() == 0 || emptyInView(grid) > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            harness_.runUntilIdle();
        }
    }
    static std::size_t emptyInView(const ui::PhotoGridView& grid) {
        std::size_t empty = 0;
        const auto [first, end] = grid.indicesInView();
        for (std::size_t i = first; i < end; ++i) {
            const auto tile = grid.tileAt(i);
            if (tile && !tile->isUnreadable() && !tile->imageView()->image()) ++empty;
        }
        return empty;
    }

    qmtest::Harness harness_;
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
};

// Saves two 12 MP photo-like results through the album (as Save does), so
// that they are the newest photos of the folder; their paths.
std::vector<std::string> saveTwoResults() {
    const auto bytes = qmbench::photoBytes(qmbench::kPhoto);
    const QImage picture(bytes.data(), int(qmbench::kPhoto.width), int(qmbench::kPhoto.height),
                         int(qmbench::kPhoto.width * 4), QImage::Format_ARGB32);
    for (int i = 0; i < 2; ++i) ui::PhotoAlbum::write(ui::Image::make(cg::imageFromQImage(picture)), nullptr);
    ui::PhotoAlbum::waitForWrites();
    std::vector<std::string> saved;
    for (const auto& entry : fs::directory_iterator(ui::PhotoAlbum::folder())) saved.push_back(entry.path());
    return saved;
}

// Folders with many names: one photo's hard links (a copy of it for each
// 50,000, below the file system's limit), in one folder or one in each of
// `depth` nested folders.
void linkMany(const std::string& photo, const std::string& folder, int names) {
    fs::create_directories(folder);
    std::string original;
    for (int i = 0; i < names; ++i) {
        if (i % 50000 == 0) fs::copy_file(photo, original = folder + "/.original" + std::to_string(i) + ".jpg");
        fs::create_hard_link(original, folder + "/n" + std::to_string(i) + ".jpg");
    }
}
void linkNested(const std::string& photo, const std::string& folder, int depth) {
    fs::create_directories(folder);
    std::string here = folder;
    for (int i = 0; i < depth; ++i) {
        here += "/d";
        fs::create_directory(here);
        fs::create_hard_link(photo, here + "/n.jpg");
    }
}

// A thumbnail asked of the cache in each hostile state, beside a valid entry.
void hostileEntries(const std::string& folder) {
    const std::string photo = folder + "/photo.jpg";
    {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QImageWriter(QString::fromStdString(photo), "jpeg").write(image);
    }
    const std::string cacheFolder = folder + "/thumbnails";
    const ui::ThumbnailCache cache(cacheFolder);
    const auto size = ui::ThumbnailCache::normal;
    const std::string uri = ui::ThumbnailCache::fileURI(photo);
    const std::string entry = cache.entryPath(uri, size);
    struct stat info {};
    ::stat(photo.c_str(), &info);
    // A valid entry, and the same with `textBytes` of text (a hole in the
    // file) before its end; `stale` names another time.
    const auto writeEntry = [&](std::uint64_t textBytes, bool stale) {
        QImage thumbnail(128, 96, QImage::Format_RGB32);
        thumbnail.fill(Qt::blue);
        thumbnail.setText("Thumb::URI", QString::fromStdString(uri));
        thumbnail.setText("Thumb::MTime", QString::number(info.st_mtim.tv_sec - (stale ? 1 : 0)));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(thumbnail);
        fs::create_directories(fs::path(entry).parent_path());
        QFile file(QString::fromStdString(entry));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (textBytes == 0) {
            file.write(png);
            return;
        }
        const auto length = static_cast<std::uint32_t>(textBytes);
        const char header[] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length), 't', 'E', 'X', 't'};
        file.write(png.chopped(12) + QByteArray(header, 8));
        file.seek(file.pos() + textBytes);
        file.write(QByteArray(4, '\0') + png.right(12));
    };
    struct Case {
        const char* label;
        std::function<void()> put;
    };
    const Case cases[] = {
        {"anchor: a valid entry", [&] { writeEntry(0, false); }},
        {"100 MB of text, valid", [&] { writeEntry(100u << 20, false); }},
        {"250 MB of text, stale", [&] { writeEntry(250u << 20, true); }},
        {"a named pipe", [&] { ::mkfifo(entry.c_str(), 0600); }},
        {"a link to a valid entry",
         [&] {
             writeEntry(0, false);
             fs::rename(entry, folder + "/elsewhere.png");
             fs::create_symlink(folder + "/elsewhere.png", entry);
         }},
        {"its size folder a link",
         [&] {
             fs::create_directories(folder + "/other");
             fs::create_directories(cacheFolder);
             fs::create_directory_symlink(folder + "/other", cacheFolder + "/" + size.folder);
         }},
    };
    std::printf("\n%-28s %10s %10s\n", "cache entry", "ms", "+MB peak");
    for (const Case& c : cases) {
        fs::remove_all(cacheFolder);
        fs::remove(folder + "/elsewhere.png");
        c.put();
        const qmtest::PeakMemoryGrowth growth;
        const auto start = Clock::now();
        const auto thumbnail = cache.thumbnail(photo, size);
        std::printf("%-28s %10.1f %10lld%s\n", c.label, millisecondsSince(start), static_cast<long long>(growth.megabytes()),
                    thumbnail ? "" : "  (no thumbnail)");
    }
}

void hostileFolders(const std::string& folder) {
    const std::string photo = folder + "/.photo.jpg";
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QImageWriter(QString::fromStdString(photo), "jpeg").write(image);
    }
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"anchor: 100 photos", [&](const std::string& f) { linkMany(photo, f, 100); }},
        {"100,000 files in one folder", [&](const std::string& f) { linkMany(photo, f, 100000); }},
        {"1500 nested folders", [&](const std::string& f) { linkNested(photo, f, 1500); }},
    };
    std::printf("\n%-28s %10s %10s %10s %8s %12s\n", "Pictures folder", "shown ms", "listed ms", "+MB peak", "photos",
                "longest turn");
    for (const Case& c : cases) {
        const std::string pictures = folder + "/" + std::to_string(&c - cases);
        c.make(pictures);
        ui::PhotoSettings::setPicturesFolder(pictures);
        Run run;
        // The first run's memory (a later one reuses what it freed), the
        // second's times (the first lays out the sheet's fonts).
        const Moments first = run.listFolder();
        const Moments moments = run.listFolder();
        std::printf("%-28s %10.1f %10.1f %10lld %8zu %9.1f ms\n", c.label, moments.shown, moments.listed,
                    static_cast<long long>(first.peakMegabytes), moments.photos, moments.longestTurn);
    }
}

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
        std::vector<double> shown, first, cached, scrolled;
        std::vector<double> emptyAfterScroll;
        for (int r = 0; r < repetitions; ++r) {
            fs::remove_all(cacheFolder);
            const Moments cold = run.openSheet();
            const Moments warm = run.openSheet();
            shown.push_back(cold.shown);
            first.push_back(cold.visible);
            cached.push_back(warm.visible);
            fs::remove_all(cacheFolder);
            const auto [empty, filled] = run.scrollAfterIdle();
            emptyAfterScroll.push_back(double(empty));
            scrolled.push_back(filled);
        }
        const double a = median(anchor);
        const auto row = [&](const char* moment, double ms) {
            std::printf("%-6.0f %-22s %10.1f %10.2f\n", scale, moment, ms, ms / a);
        };
        row("anchor: one thumbnail", a);
        row("sheet shown", median(shown));
        row("visible, first", median(first));
        row("visible, cached", median(cached));
        row("after idle, scroll", median(scrolled));
        std::printf("%-6.0f (tiles of %.0f px, cache size \"%s\"; %.0f tiles empty right after the scroll)\n", scale,
                    tilePixels, size.folder, median(emptyAfterScroll));
        if (argc > 1) continue;

        // Two saved results newest: their entries written with them, then
        // without those entries (the picker decodes the whole PNG).
        fs::remove_all(cacheFolder);
        const auto saved = saveTwoResults();
        const Moments withEntries = run.openSheet();
        fs::remove_all(cacheFolder);
        const Moments withoutEntries = run.openSheet();
        row("two saved, entries", withEntries.visible);
        row("two saved, none", withoutEntries.visible);
        for (const auto& path : saved) fs::remove(path);
    }
    if (argc <= 1) {
        QTemporaryDir hostile;
        hostileEntries(hostile.path().toStdString());
        hostileFolders(hostile.path().toStdString());
    }
    printLoad("after");
    return 0;
}
