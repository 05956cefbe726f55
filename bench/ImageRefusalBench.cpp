// What refusing a lying image file costs. Time: each file's decode as a
// multiple of decoding an honest 32 × 16 file of the same format in the same
// run (the baseline a refusal should not exceed by much). Memory: the peak
// resident size of a child process that decodes the file, above that of a
// child that decodes nothing. Then files of 1 GiB − 1 that are a header and
// a hole, opened by path, beside an honest photo-sized PNG.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace {

struct Case {
    std::string name;
    std::string format;
    QByteArray bytes;
    bool honest = false;
};

std::vector<Case> makeCases() {
    using namespace qmtest;
    const QByteArray jpeg = encode(quadrants(), "jpeg", 90);
    const QByteArray png = encode(quadrants(), "png");
    const QByteArray bmp = encode(quadrants(), "bmp");
    const QByteArray webp = encode(quadrants(), "webp", 100);
    const QByteArray tiff = encode(quadrants(), "tiff", 100, 1);
    std::vector<int> indices(32 * 16);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>((i % 32) / 8);
    const QByteArray honestGif = gif(32, 16, indices, 32, 16);
    QByteArray bigJpeg = jpeg;
    bigJpeg.replace(bigJpeg.indexOf(QByteArray("\xFF\xC0", 2)) + 5, 4, QByteArray("\x27\x10\x27\x10", 4));
    QByteArray bigWebp = webp;
    bigWebp.replace(21, 4, littleEndian32(15999 | 5999u << 14));
    QByteArray bigTiff = tiff;  // the LZW strip of a 32 × 16 picture under a 10000 × 10000 header
    const QByteArray widthEntry = littleEndian16(256) + littleEndian16(3) + littleEndian32(1);
    const qsizetype width = bigTiff.indexOf(widthEntry),
                    height = bigTiff.indexOf(littleEndian16(257) + littleEndian16(3));
    bigTiff.replace(width + 8, 2, littleEndian16(10000));
    bigTiff.replace(height + 8, 2, littleEndian16(10000));
    const QByteArray idat("\x78\x9c\x63\x00\x00", 5);
    return {
        {"honest JPEG", "jpeg", jpeg, true},
        {"honest PNG", "png", png, true},
        {"honest GIF", "gif", honestGif, true},
        {"honest BMP", "bmp", bmp, true},
        {"honest WebP", "webp", webp, true},
        {"honest TIFF", "tiff", tiff, true},
        {"PNG text chunk claiming 1 GiB", "png",
         pngWithChunkAfterHeader(png, bigEndian(1u << 30) + "tEXtComment")},
        {"PNG text chunk claiming 2 GiB", "png",
         pngWithChunkAfterHeader(png, bigEndian(0x7FFFFFFF) + "zTXtComment")},
        {"PNG with 17 MB of text", "png",
         pngWithChunkAfterHeader(png, bigEndian(17'000'000) + "zTXt" + QByteArray(17'000'004, 0))},
        {"PNG 9000 x 9000 over 5 bytes", "png", pngClaiming(9000, 9000, idat)},
        {"GIF of 35 bytes, 10000 x 10000", "gif", gif(10000, 10000, {0}, 10000, 10000)},
        {"GIF 1 x 1 on a 10000 x 10000 screen", "gif", gif(1, 1, {0}, 10000, 10000)},
        {"BMP missing its last 100 bytes", "bmp", bmp.left(bmp.size() - 100)},
        {"BMP pixel offset past the end", "bmp", QByteArray(bmp).replace(10, 4, littleEndian32(100000))},
        {"JPEG 10000 x 10000 over a small scan", "jpeg", bigJpeg},
        {"WebP header claiming 16000 x 6000", "webp", bigWebp},
        {"TIFF 10000 x 10000 over a small strip", "tiff", bigTiff},
    };
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = makeCases();
    return all;
}

ui::ImageDecodeResult decode(const Case& c) {
    return ui::ImageDecoder::decodeData({c.bytes.begin(), c.bytes.end()});
}

void Decode(benchmark::State& state, const Case* c) {
    for (auto _ : state) benchmark::DoNotOptimize(decode(*c));
}

// The peak resident size, in kilobytes, of a child that decodes the file
// (or nothing) three times.
long peakKilobytes(const Case* c) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        for (int i = 0; c && i < 3; ++i) benchmark::DoNotOptimize(decode(*c));
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
    return usage.ru_maxrss;
}

class RefusalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    // One line per file: its outcome, its time (and multiple of the honest
    // file's), and the memory it cost above a child that decodes nothing.
    void printTable() const {
        const long base = peakKilobytes(nullptr);
        std::printf("\n%-38s %10s %10s %11s  %s\n", "file", "time (us)", "x honest", "peak +MB", "outcome");
        std::map<std::string, double> honest;
        for (const Case& c : cases())
            if (c.honest) honest[c.format] = time(c);
        for (const Case& c : cases()) {
            const auto result = decode(c);
            const double ratio = honest[c.format] > 0 ? time(c) / honest[c.format] : 0;
            const double extra = static_cast<double>(peakKilobytes(&c) - base) / 1024.0;
            std::printf("%-38s %10.2f %10.2f %11.1f  %s\n", c.name.c_str(), time(c), ratio, extra,
                        result ? "decoded" : result.error.c_str());
        }
    }

private:
    double time(const Case& c) const {
        const auto it = times_.find(c.name);
        return it == times_.end() ? 0 : it->second;
    }

    std::map<std::string, double> times_;
};

// Files of 1 GiB − 1 that are a header and then a hole, opened by path: the
// time and the peak memory of a child that opens one, beside a child that
// opens an honest photo-sized PNG (2000 × 2000) in the same run.
struct OpenedInAChild {
    double milliseconds = 0;
    double peakMegabytes = 0;
};

OpenedInAChild openInAChild(const std::string& path) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const auto result = ui::ImageDecoder::decodeFile(path);
        _exit(result ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return {};
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void printHoleFiles() {
    QTemporaryDir folder;
    const auto write = [&](const std::string& name, const QByteArray& bytes, std::uint64_t size) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        std::filesystem::resize_file(path, size);
        return path;
    };
    QImage photo(2000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x / 8, y / 8, (x ^ y) & 255));
    const QByteArray honestPng = qmtest::encode(photo, "png");
    const std::string anchor = write("honest.png", honestPng, static_cast<std::uint64_t>(honestPng.size()));
    constexpr std::uint64_t size = ui::ImageDecoder::maxFileBytes - 1;
    std::vector<std::pair<std::string, std::string>> files{{"honest 2000 x 2000 PNG (anchor)", anchor}};
    for (const auto& [format, header] : qmtest::headersIntoAHole(size))
        files.push_back({"1 GiB hole behind a " + format + " header", write("hole-" + format, header, size)});
    files.push_back(
        {"1 GiB hole holding a BMP of 8000 x 8000", write("hole.bmp", qmtest::bmpHeader(8000, 8000), size)});

    double anchorMs = 0;
    std::printf("\n%-40s %10s %10s %10s  %s\n", "file opened by path", "ms", "x anchor", "peak +MB",
                "outcome");
    for (const auto& [name, path] : files) {
        // A child starts as large as this process is: the base is taken afresh.
        const double base = openInAChild("").peakMegabytes;
        const OpenedInAChild opened = openInAChild(path);
        if (anchorMs == 0) anchorMs = opened.milliseconds;
        const auto result = ui::ImageDecoder::decodeThumbnailFile(path, 1);  // the outcome, cheaply
        std::printf("%-40s %10.1f %10.2f %10.1f  %s\n", name.c_str(), opened.milliseconds,
                    opened.milliseconds / anchorMs, opened.peakMegabytes - base,
                    result ? "decoded" : result.error.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    for (const Case& c : cases())
        benchmark::RegisterBenchmark(c.name.c_str(), Decode, &c)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RefusalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    printHoleFiles();
    benchmark::Shutdown();
    return 0;
}
