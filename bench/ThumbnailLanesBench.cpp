// What the picker's thumbnails cost, one file at a time and four lanes at
// once beside heavy files, the lanes sharing one memory budget. Tiles of 256
// pixels (the picker's on a screen of scale 2). Files are made at run time
// in a temporary folder: photo-like pictures of 16 and 100 MP in each format,
// progressive JPEGs of 99 scans (the most allowed is 100), and files of
// 1 GiB − 1 that are a header and then a hole (they take no disk).
//
// First table, one thread: each file's thumbnail, its time (median of
// three) and its multiple of the anchor, a 16 MP baseline JPEG's thumbnail
// in the same run; the memory it asked of the budget; the growth of the
// process's peak resident size. A second anchor: taking 256 MiB of fresh
// memory and writing it once (what large decodes pay first, and much of
// what they cost on a virtual machine whose page faults are slow).
//
// Second table, a ThumbnailLoader of four lanes fed a folder, heavy files
// first and a normal photo (the 16 MP JPEG) last: when the normal photo's
// tile comes, when every tile has come, the peak growth, and the most the
// budget held at once; last, all of them with the lanes this machine gives
// (ThumbnailLoader::defaultLanes: run under `taskset -c 0,1` for a machine
// of two cores). Run: build-release/bench/bench_ThumbnailLanesBench.
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "JpegFixtures.h"
#include "PeakMemory.h"
#include "bench/BenchSupport.h"
#include "platform/testing/Harness.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageFiles/MemoryBudget.h"
#include "platform/ui/Photos/ThumbnailLoader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace qmtest;

constexpr std::uint32_t tileSide = 256;
constexpr std::uint64_t megabyte = 1024 * 1024;
constexpr std::uint64_t holeFileBytes = ui::ImageDecoder::maxFileBytes - 1;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void printLoad(const char* when) {
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    std::printf("== load %s: %s %s %s\n", when, one.c_str(), five.c_str(), fifteen.c_str());
}

// Smooth shading with a little grain, made a row at a time.
QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    std::uint32_t grain = 7;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            grain = grain * 1664525u + 1013904223u;
            row[3 * x] = static_cast<uchar>(x * 255 / width + (grain >> 29));
            row[3 * x + 1] = static_cast<uchar>(y * 255 / height + (grain >> 30));
            row[3 * x + 2] = static_cast<uchar>((x + y) / 40);
        }
    }
    return image;
}

class Folder {
public:
    std::string write(const std::string& name, const QByteArray& bytes) {
        const std::string path = at(name);
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        return path;
    }
    // `header`, then a hole up to 1 GiB − 1.
    std::string sparse(const std::string& name, const QByteArray& header) {
        const std::string path = write(name, header);
        fs::resize_file(path, holeFileBytes);
        return path;
    }
    std::string link(const std::string& original, const std::string& name) {
        const std::string path = at(name);
        fs::create_hard_link(original, path);
        return path;
    }

private:
    std::string at(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

    QTemporaryDir folder_;
};

struct File {
    std::string name, path;
};

// The files of the first table, and the heavy ones of the second.
struct Files {
    std::vector<File> single;
    std::string normal;
    std::vector<std::string> holeBmps, holeRefusals, progressive100;
};

Files makeFiles(Folder& folder) {
    Files files;
    std::printf("making the files...\n");
    std::fflush(stdout);
    {
        const QImage photo = picture(4608, 3456);
        const QImage deep = photo.convertToFormat(QImage::Format_RGBA64);
        files.normal = folder.write("normal16.jpg", writeJpeg(photo, {}));
        std::vector<int> indices(static_cast<std::size_t>(photo.width()) * photo.height());
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<int>((i / 97 + i / 4608 / 61) % 4);
        files.single = {
            {"16 MP baseline JPEG (anchor)", files.normal},
            {"16 MP progressive JPEG",
             folder.write("progressive16.jpg", writeJpeg(photo, {.progressive = true}))},
            {"16 MP progressive JPEG, 99 scans",
             folder.write("scans16.jpg", writeJpeg(photo, {.progressive = true, .scans = 99}))},
            {"16 MP arithmetic progressive, 99 scans",
             folder.write("arith16.jpg",
                          writeJpeg(photo, {.progressive = true, .scans = 99, .arithmetic = true}))},
            {"16 MP 4:4:4 progressive, 99 scans",
             folder.write("full16.jpg", writeJpeg(photo, {.horizontalSampling = 1,
                                                          .verticalSampling = 1,
                                                          .progressive = true,
                                                          .scans = 99}))},
            {"16 MP 16-bit PNG", folder.write("deep16.png", encode(deep, "png"))},
            {"16 MP GIF", folder.write("palette16.gif", gif(photo.width(), photo.height(), indices,
                                                            photo.width(), photo.height()))},
            {"16 MP 16-bit LZW TIFF", folder.write("deep16.tif", encode(deep, "tiff", 100, 1))},
            {"16 MP lossy WebP", folder.write("lossy16.webp", encode(photo, "webp", 90))},
            {"16 MP lossless WebP", folder.write("lossless16.webp", encode(photo, "webp", 100))},
            {"16 MP BMP", folder.write("plain16.bmp", encode(photo, "bmp"))},
        };
    }
    {
        const QImage photo = picture(10000, 10000);
        files.single.push_back({"100 MP baseline JPEG", folder.write("big100.jpg", writeJpeg(photo, {}))});
        const std::string scans =
            folder.write("scans100.jpg", writeJpeg(photo, {.progressive = true, .scans = 99}));
        files.single.push_back({"100 MP progressive JPEG, 99 scans", scans});
        for (int i = 0; i < 8; ++i)
            files.progressive100.push_back(folder.link(scans, "scans100-" + std::to_string(i) + ".jpg"));
    }
    // Headers that lead into the hole, and a BMP of 8000 × 8000 whose rows it holds.
    for (const auto& [format, header] : headersIntoAHole(holeFileBytes)) {
        files.holeRefusals.push_back(folder.sparse("hole-" + format, header));
        files.single.push_back({"1 GiB hole behind a " + format + " header", files.holeRefusals.back()});
    }
    for (int i = 0; i < 4; ++i)
        files.holeBmps.push_back(folder.sparse("hole" + std::to_string(i) + ".bmp", bmpHeader(8000, 8000)));
    files.single.push_back({"1 GiB hole holding a BMP of 8000 x 8000", files.holeBmps[0]});
    return files;
}

// Milliseconds to take 256 MiB of fresh memory and write it once: what a
// decode of that size pays the system before it decodes anything.
double firstTouchMilliseconds() {
    const auto start = Clock::now();
    std::vector<std::uint8_t> fresh(256 * megabyte);
    benchmark::DoNotOptimize(fresh.data());
    return millisecondsSince(start);
}

void printSingleFiles(const Files& files) {
    std::printf("\n%-42s %9.1f ms\n", "second anchor: first touch of 256 MiB", firstTouchMilliseconds());
    std::printf("\n%-42s %9s %9s %10s %9s  %s\n", "thumbnail of one file", "ms", "x anchor", "asked MB",
                "peak +MB", "outcome");
    double anchor = 0;
    for (const File& file : files.single) {
        std::vector<double> times;
        std::uint64_t asked = 0;
        std::int64_t peak = 0;
        std::string outcome;
        for (int run = 0; run < 3; ++run) {
            ui::MemoryBudget budget(ui::MemoryBudget::thumbnailBytes);
            const PeakMemoryGrowth growth;
            const auto start = Clock::now();
            const auto result = ui::ImageDecoder::decodeThumbnailFile(file.path, tileSide, budget);
            times.push_back(millisecondsSince(start));
            peak = std::max(peak, growth.megabytes());
            asked = budget.mostTaken();
            outcome = result ? "made" : result.error;
        }
        const double ms = qmbench::medianOf(times);
        if (anchor == 0) anchor = ms;
        std::printf("%-42s %9.1f %9.2f %10.1f %9lld  %s\n", file.name.c_str(), ms, ms / anchor,
                    static_cast<double>(asked) / megabyte, static_cast<long long>(peak), outcome.c_str());
        std::fflush(stdout);
    }
}

// `lanes` over the files in order; the normal photo is the last.
void runLanes(const std::string& name, std::vector<std::string> heavy, const std::string& normal, Harness& harness,
              std::size_t lanes = ui::ThumbnailLoader::maxLanes) {
    std::vector<std::string> paths = std::move(heavy);
    paths.push_back(normal);
    ui::MemoryBudget budget(ui::MemoryBudget::thumbnailBytes);
    std::map<std::size_t, double> arrived;
    std::size_t made = 0;
    const PeakMemoryGrowth growth;
    const auto start = Clock::now();
    {
        ui::ThumbnailLoader loader(
            [&](std::size_t index, const ui::ImageDecodeResult& result) {
                arrived[index] = millisecondsSince(start);
                made += result ? 1 : 0;
            },
            lanes, budget);
        for (std::size_t i = 0; i < paths.size(); ++i)
            loader.request(i, [path = paths[i], &budget] {
                return ui::ImageDecoder::decodeThumbnailFile(path, tileSide, budget);
            });
        while (arrived.size() < paths.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            harness.runUntilIdle();
        }
    }
    std::printf("%-40s %12.0f %12.0f %9lld %10.0f  (%zu of %zu made)\n", name.c_str(), arrived[paths.size() - 1],
                std::max_element(arrived.begin(), arrived.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; })
                    ->second,
                static_cast<long long>(growth.megabytes()),
                static_cast<double>(budget.mostTaken()) / megabyte, made, paths.size());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qmbench::prepare(argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    Harness harness;
    Folder folder;
    const Files files = makeFiles(folder);
    printLoad("before");
    printSingleFiles(files);

    std::printf("\n%-40s %12s %12s %9s %10s\n", "four lanes, heavy files then a normal photo", "normal ms",
                "all ms", "peak +MB", "budget MB");
    runLanes("4 x BMP 8000 x 8000 in 1 GiB holes", files.holeBmps, files.normal, harness);
    runLanes("4 x headers before 1 GiB holes", files.holeRefusals, files.normal, harness);
    runLanes("8 x 100 MP progressive JPEG, 99 scans", files.progressive100, files.normal, harness);
    std::vector<std::string> mixed = files.holeBmps;
    mixed.insert(mixed.end(), files.progressive100.begin(), files.progressive100.end());
    runLanes("all twelve heavy files", mixed, files.normal, harness);
    const std::size_t lanes = ui::ThumbnailLoader::defaultLanes();
    runLanes("all twelve, this machine's " + std::to_string(lanes) + " lane(s)", mixed, files.normal, harness, lanes);
    printLoad("after");
    return 0;
}
