#pragma once

// What every benchmark program shares: the process set-up (the built bundle,
// sleeping idle pass threads, repetitions), photo-like sources of 1, 4 and
// 16 megapixels, the baselines measured in the same run (a memory copy of the
// target's bytes, and OpenCV's cv::remap of an equivalent map over the same
// pixels on the same threads), and one table of results:
//
//   pass  size  threads  median ms  min ms  × memcpy  × remap
//
// from the medians and minima of the repetitions. The pictures programs use
// its conversions through Utility and its output folder.
//
// A pass is registered with registerPass(); its baselines come with it.
// Set QM_BENCH_ROWS=1 to print only the table's rows (scripts/bench joins
// the rows of every program into one table). Set QM_BENCH_CPU=1 to time each
// run by the CPU time the process spends on it instead of the wall clock: on
// a machine that other work keeps busy, what a pass costs on one thread,
// without its waits for a free core (rows of several threads then add up
// every thread's time).
#include <benchmark/benchmark.h>
#include <omp.h>
#include <time.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Utility.h"
#include "platform/ca/MetalLayer.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/mtl/Device.h"
#include "platform/ns/MainQueue.h"
#include "platform/ui/Image.h"

#if QM_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace qmbench {

namespace fs = std::filesystem;

// ---- The process ----

inline fs::path executableDirectory() {
    std::error_code error;
    const auto exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : exe.parent_path();
}

// Benchmark programs live beside the bundle, not in it: the resource lookup
// goes to build/Quillmoren.app unless QM_BUNDLE_DIR says otherwise.
inline void useBuiltBundle() {
    if (std::getenv("QM_BUNDLE_DIR")) return;
    setenv("QM_BUNDLE_DIR", (executableDirectory().parent_path() / "Quillmoren.app").c_str(), 1);
}

// OpenMP reads its wait policy once, before main. Idle pass threads that spin
// between passes take the cores the next pass needs, so the measurement runs
// with sleeping idle threads, as the program does (scripts/run): the program
// starts itself again with OMP_WAIT_POLICY=passive unless it is set.
inline void sleepIdleThreads(char** argv) {
    if (std::getenv("OMP_WAIT_POLICY")) return;
    setenv("OMP_WAIT_POLICY", "passive", 1);
    execv("/proc/self/exe", argv);
}

// ---- Sizes and sources ----

struct PixelSize {
    std::size_t width = 0, height = 0;

    std::size_t pixels() const { return width * height; }
    std::size_t bytes() const { return pixels() * 4; }
    std::string label() const { return std::to_string(width) + "x" + std::to_string(height); }
    bool operator<(const PixelSize& other) const {
        return width != other.width ? width < other.width : height < other.height;
    }
};

// Sources of the passes that take a size: 1, 4 and 16 megapixels at 4:3.
inline constexpr int kMegapixels[] = {1, 4, 16};
inline PixelSize ofMegapixels(int megapixels) {
    switch (megapixels) {
        case 1: return {1152, 864};
        case 4: return {2304, 1728};
        default: return {4608, 3456};
    }
}
// The photo of the passes at a fixed size: previews and the loupe.
inline constexpr PixelSize kPhoto{4000, 3000};
// A phone's drawable, where previews land.
inline constexpr PixelSize kDrawable{1170, 2532};

inline std::shared_ptr<quillmoren::ContextRenderer> context() {
    static const auto shared = std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
    return shared;
}

inline std::shared_ptr<mtl::Texture> emptyTexture(PixelSize size) {
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, size.width, size.height, false);
    d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
    return mtl::Device::systemDefault()->makeTexture(d);
}

// Smooth shading with noise, opaque: neither constant nor random.
inline std::vector<std::uint8_t> photoBytes(PixelSize size) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(size.bytes());
    for (std::size_t y = 0; y < size.height; ++y) {
        for (std::size_t x = 0; x < size.width; ++x) {
            auto* p = &bytes[(y * size.width + x) * 4];
            p[0] = static_cast<std::uint8_t>((x / 16 + random() % 8) & 255);
            p[1] = static_cast<std::uint8_t>((y / 12 + random() % 8) & 255);
            p[2] = static_cast<std::uint8_t>(((x + y) / 28) & 255);
            p[3] = 255;
        }
    }
    return bytes;
}

// The photo-like pixels as a picture of its own (B, G, R, A in memory).
inline QImage photoPicture(PixelSize size) {
    const auto bytes = photoBytes(size);
    return QImage(bytes.data(), static_cast<int>(size.width), static_cast<int>(size.height),
                  static_cast<qsizetype>(size.width * 4), QImage::Format_ARGB32)
        .copy();
}

// A picture as the bytes of a JPEG file of the given quality.
inline QByteArray jpegBytes(const QImage& picture, int quality) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture);
    return jpeg;
}

// One photo-like texture per size, made on first use.
inline std::shared_ptr<mtl::Texture> photoTexture(PixelSize size) {
    static std::map<PixelSize, std::shared_ptr<mtl::Texture>> made;
    auto& texture = made[size];
    if (!texture) {
        texture = emptyTexture(size);
        const auto bytes = photoBytes(size);
        texture->replace(mtl::Region::make2D(0, 0, size.width, size.height), 0, bytes.data(), size.width * 4);
    }
    return texture;
}

// A Metal layer whose drawables have the phone's size.
inline std::shared_ptr<ca::MetalLayer> previewLayer() {
    static const auto layer = [] {
        auto made = std::make_shared<ca::MetalLayer>();
        made->setDevice(mtl::Device::systemDefault());
        made->setBounds({0, 0, static_cast<double>(kDrawable.width), static_cast<double>(kDrawable.height)});
        return made;
    }();
    return layer;
}

// Returns once everything committed so far has completed and the presented
// frames have reached their layer, as the run loop would take them.
inline void finishGpuWork() {
    auto last = context()->commandQueue->makeCommandBuffer();
    last->commit();
    last->waitUntilCompleted();
    while (ns::MainQueue::shared().runDue()) {
    }
}

// ---- Threads ----

// Every core, as the GPU stand-in counts them.
inline int allThreads() { return omp_get_num_procs(); }

// Runs the passes, the bitmap drawing of the main thread and OpenCV on
// `threads` threads (0: every core) while it lives.
class ThreadScope {
public:
    explicit ThreadScope(int threads) {
        const int count = threads > 0 ? threads : allThreads();
        mtl::Device::systemDefault()->setThreadCount(count);
        omp_set_num_threads(count);
#if QM_HAVE_OPENCV
        cv::setNumThreads(count);
#endif
    }
    ~ThreadScope() {
        mtl::Device::systemDefault()->setThreadCount(0);
        omp_set_num_threads(allThreads());
#if QM_HAVE_OPENCV
        cv::setNumThreads(-1);
#endif
    }
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;
};

// Whether runs are timed by the process's CPU time (QM_BENCH_CPU=1).
inline bool cpuClock() {
    const char* value = std::getenv("QM_BENCH_CPU");
    return value && std::strcmp(value, "1") == 0;
}

inline double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times a registered benchmark by the wall clock, or by the CPU time its
// runs report (QM_BENCH_CPU=1).
inline benchmark::internal::Benchmark* clocked(benchmark::internal::Benchmark* benchmark) {
    return cpuClock() ? benchmark->UseManualTime() : benchmark->UseRealTime();
}

// Times `run` once per iteration of `state`, by the clock clocked() chose.
inline void timeEach(benchmark::State& state, const std::function<void()>& run) {
    if (!cpuClock()) {
        for (auto _ : state) run();
        return;
    }
    for (auto _ : state) {
        const double start = processSeconds();
        run();
        state.SetIterationTime(processSeconds() - start);
    }
}

// Times `pass` after one untimed run, which touches the target's pages.
inline void timeRuns(benchmark::State& state, const std::function<void()>& pass) {
    pass();
    timeEach(state, pass);
}

// What the latest benchmark made (its pass, or its baseline's images and
// map), kept so that its repetitions, and the runs that find its iteration
// count, share one set-up; another benchmark's set-up replaces it.
template <typename T>
std::shared_ptr<T> madeFor(const std::string& benchmark, const std::function<std::shared_ptr<T>()>& make) {
    static std::string key;
    static std::shared_ptr<T> made;
    if (key != benchmark || !made) {
        made.reset();
        made = make();
        key = benchmark;
    }
    return made;
}

// ---- Baselines ----

// How the target's pixels sample a source of a given size, for the remap
// anchor: `u`, `v` run from 0 to 1 over the quad; the result is in source
// pixels (texel centres at i + ½).
using Sampler = std::function<void(float u, float v, float& x, float& y)>;
using SampleMap = std::function<Sampler(PixelSize source)>;

// A copy of `bytes` bytes, one thread.
inline std::string memcpyBaseline(std::size_t bytes) {
    const std::string name = "memcpy " + std::to_string(bytes);
    static std::map<std::string, bool> registered;
    if (registered[name]) return name;
    registered[name] = true;
    clocked(benchmark::RegisterBenchmark(name.c_str(),
                                         [bytes](benchmark::State& state) {
                                             std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
                                             timeEach(state, [&] {
                                                 std::memcpy(to.data(), from.data(), bytes);
                                                 benchmark::DoNotOptimize(to.data());
                                                 benchmark::ClobberMemory();
                                             });
                                         }))
        ->Unit(benchmark::kMillisecond);
    return name;
}

// Where the quad lies in the target, in target pixels: aspect-fitted from a
// source whose sides are stretched by the factors.
struct QuadArea {
    double x = 0, y = 0, width = 0, height = 0;
};
inline QuadArea fitQuad(PixelSize source, PixelSize target, double widthFactor, double heightFactor, bool fill) {
    if (fill) return {0, 0, static_cast<double>(target.width), static_cast<double>(target.height)};
    const double r = static_cast<double>(source.width) * widthFactor / (static_cast<double>(source.height) * heightFactor);
    const double tw = static_cast<double>(target.width), th = static_cast<double>(target.height);
    if (tw / th >= r) return {(tw - r * th) / 2, 0, r * th, th};
    return {0, (th - tw / r) / 2, tw, tw / r};
}

// How a pass lays its quad over the target, for the remap anchor.
struct QuadShape {
    // The source's sides stretched by these before the aspect fit.
    double widthFactor = 1, heightFactor = 1;
    // The quad covers the whole target.
    bool fill = false;
    // Where the pass samples (unset: the quad as it is).
    SampleMap map;
};

#if QM_HAVE_OPENCV
// A source as an OpenCV image, the map of a pass and the image it writes.
struct RemapImages {
    cv::Mat from, mapX, mapY, to;

    RemapImages(PixelSize source, PixelSize target, const QuadShape& shape)
        : from(static_cast<int>(source.height), static_cast<int>(source.width), CV_8UC4),
          mapX(static_cast<int>(target.height), static_cast<int>(target.width), CV_32FC1),
          mapY(mapX.size(), CV_32FC1),
          to(mapX.size(), CV_8UC4) {
        photoTexture(source)->getBytes(from.data, source.width * 4,
                                       mtl::Region::make2D(0, 0, source.width, source.height), 0);
        const QuadArea quad = fitQuad(source, target, shape.widthFactor, shape.heightFactor, shape.fill);
        const Sampler sampler = shape.map ? shape.map(source) : Sampler{};
#pragma omp parallel for schedule(static)
        for (int row = 0; row < mapX.rows; ++row) {
            for (int column = 0; column < mapX.cols; ++column) {
                const float u = static_cast<float>((column + 0.5 - quad.x) / quad.width);
                const float v = static_cast<float>((row + 0.5 - quad.y) / quad.height);
                float x = u * static_cast<float>(source.width), y = v * static_cast<float>(source.height);
                if (u < 0 || u > 1 || v < 0 || v > 1) {
                    x = y = -1.0f;  // outside the quad: the pass only clears
                } else if (sampler) {
                    sampler(u, v, x, y);
                }
                mapX.at<float>(row, column) = x - 0.5f;
                mapY.at<float>(row, column) = y - 0.5f;
            }
        }
    }
};
#endif

// cv::remap of the map that sends each target pixel where the pass samples
// it, bilinear, the edge repeated, on the same threads as the pass. Empty
// without OpenCV.
inline std::string remapBaseline(const std::string& pass, PixelSize source, PixelSize target, int threads,
                                 const QuadShape& shape) {
#if QM_HAVE_OPENCV
    const std::string name = "remap " + pass + " " + source.label() + " " + std::to_string(threads);
    clocked(benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& state) {
                                             const auto images = madeFor<RemapImages>(name, [&] {
                                                 return std::make_shared<RemapImages>(source, target, shape);
                                             });
                                             ThreadScope scope(threads);
                                             timeRuns(state, [&] {
                                                 cv::remap(images->from, images->to, images->mapX, images->mapY,
                                                           cv::INTER_LINEAR, cv::BORDER_REPLICATE);
                                             });
                                         }))
        ->Unit(benchmark::kMillisecond);
    return name;
#else
    (void)pass, (void)source, (void)target, (void)threads, (void)shape;
    return {};
#endif
}

// ---- Passes and the table ----

// One row of the table: a pass at one size on one thread count, with its baselines.
struct Row {
    std::string pass, size, threads, benchmark, memcpy, remap;
};

inline std::vector<Row>& rows() {
    static std::vector<Row> list;
    return list;
}

// A pass to measure. Its benchmark makes the pass for the size it runs at
// (renderers, textures: not timed) and times it running to completion.
struct PassSpec {
    std::string name;
    // The source sizes it runs at: 1, 4 and 16 megapixels unless given.
    std::vector<PixelSize> sources;
    // The target's size for a source size; the source's own unless given.
    std::function<PixelSize(PixelSize)> target;
    // How the quad lies over the target and where it samples.
    QuadShape shape;
    // Makes the pass for a source and target size.
    std::function<std::function<void()>(PixelSize source, PixelSize target)> make;
};

// Registers the pass on one thread and on every core at each of its sizes,
// with its baselines.
inline void registerPass(const PassSpec& spec) {
    std::vector<PixelSize> sources = spec.sources;
    if (sources.empty()) {
        for (int megapixels : kMegapixels) sources.push_back(ofMegapixels(megapixels));
    }
    for (const auto& source : sources) {
        const PixelSize target = spec.target ? spec.target(source) : source;
        for (int threads : {1, 0}) {
            const std::string threadLabel = std::to_string(threads > 0 ? threads : allThreads());
            const std::string name = spec.name + " " + source.label() + " " + threadLabel;
            const auto make = spec.make;
            clocked(benchmark::RegisterBenchmark(name.c_str(),
                                                 [=](benchmark::State& state) {
                                                     const auto pass = madeFor<std::function<void()>>(name, [&] {
                                                         return std::make_shared<std::function<void()>>(
                                                             make(source, target));
                                                     });
                                                     ThreadScope scope(threads);
                                                     timeRuns(state, *pass);
                                                 }))
                ->Unit(benchmark::kMillisecond);
            const std::string size = source.label() == target.label() ? target.label()
                                                                      : source.label() + " > " + target.label();
            rows().push_back({spec.name, size, threadLabel, name, memcpyBaseline(target.bytes()),
                              remapBaseline(spec.name, source, target, threads, spec.shape)});
        }
    }
}

// Keeps the time of every repetition; with QM_BENCH_ROWS=1 prints nothing
// while the benchmarks run.
class TableReporter : public benchmark::ConsoleReporter {
public:
    explicit TableReporter(bool quiet) : quiet_(quiet) {}

    bool ReportContext(const Context& context) override { return quiet_ || ConsoleReporter::ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
        if (!quiet_) ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, std::vector<double>> times;

private:
    bool quiet_;
};

inline double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void printTableHeader() {
    std::printf("%-28s %-22s %7s %10s %10s %9s %8s\n", "pass", "size", "threads", "median ms", "min ms",
                "x memcpy", "x remap");
}

inline void printRows(const TableReporter& reporter) {
    auto ratio = [&](double time, const std::string& baseline) -> std::string {
        const auto b = reporter.times.find(baseline);
        if (baseline.empty() || b == reporter.times.end() || b->second.empty()) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", time / medianOf(b->second));
        return text;
    };
    for (const auto& row : rows()) {
        const auto t = reporter.times.find(row.benchmark);
        if (t == reporter.times.end() || t->second.empty()) continue;
        const double median = medianOf(t->second);
        const double minimum = *std::min_element(t->second.begin(), t->second.end());
        std::printf("%-28s %-22s %7s %10.3f %10.3f %9s %8s\n", row.pass.c_str(), row.size.c_str(),
                    row.threads.c_str(), median, minimum, ratio(median, row.memcpy).c_str(),
                    ratio(median, row.remap).c_str());
    }
}

// The times of every benchmark of the last runAndPrintTable, by name, for a
// program that prints more below its table.
inline std::map<std::string, std::vector<double>>& measuredTimes() {
    static std::map<std::string, std::vector<double>> times;
    return times;
}

// Runs the registered benchmarks (5 repetitions unless the command line says
// otherwise) and prints the table.
inline int runAndPrintTable(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; })) {
        args.push_back(repetitions.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    const char* rowsOnly = std::getenv("QM_BENCH_ROWS");
    const bool quiet = rowsOnly && std::strcmp(rowsOnly, "1") == 0;
    TableReporter reporter(quiet);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!quiet) {
        std::printf("\n");
        printTableHeader();
    }
    printRows(reporter);
    std::fflush(stdout);
    measuredTimes() = reporter.times;
    return 0;
}

// Whether the command line's --benchmark_filter (a regular expression; all
// when absent) picks a benchmark named `name`: for what a program measures
// beside its table.
inline bool filterMatches(int argc, char** argv, const std::string& name) {
    constexpr const char* kFlag = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
            return std::regex_search(name, std::regex(argv[i] + std::strlen(kFlag)));
        }
    }
    return true;
}

// Sets up the process; call first in main.
inline void prepare(char** argv) {
    sleepIdleThreads(argv);
    useBuiltBundle();
}

// For programs that drive the screens headless: sets up the process, then
// makes the application object on the offscreen platform, which lays out
// text without a display. Keep it for the program's life.
inline std::unique_ptr<QGuiApplication> prepareHeadless(int& argc, char** argv) {
    prepare(argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The main of a benchmark program: sets up the process, registers its passes,
// runs them and prints the table.
inline int benchmarkMain(int argc, char** argv, void (*registerPasses)()) {
    prepare(argv);
    registerPasses();
    return runAndPrintTable(argc, argv);
}

// ---- Pictures ----

// build/pictures/, where the pictures programs write.
inline fs::path picturesFolder() { return executableDirectory().parent_path() / "pictures"; }

// A picture as the canvas keeps it, through Utility: BGRA, bottom row first.
inline std::shared_ptr<mtl::Texture> textureOf(const QImage& picture) {
    return quillmoren::Utility::makeTexture(ui::Image::make(cg::imageFromQImage(picture)),
                                            mtl::Device::systemDefault());
}

// A texture's rows in order as a picture, through Utility, as a commit turns
// it into an image: a commit texture (rows top-down) comes out upright, and
// transparent pixels come out black.
inline QImage pictureOf(const std::shared_ptr<mtl::Texture>& texture) {
    const auto image = quillmoren::Utility::makeImage(texture);
    return image ? cg::toQImage(*image).copy() : QImage();
}

}  // namespace qmbench
