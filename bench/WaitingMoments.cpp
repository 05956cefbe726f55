// The moments a user waits for with a 16 MP photo (4000 × 4000), driven
// headless through the real screens on the virtual clock at a phone's scale,
// each timed in real time and set against an anchor measured in the same run:
//
//   apply   a face slider released at 1.2 (render, texture → image, history
//           add), then Apply until its results are on screen; anchor: one
//           copy of the photo's bytes
//   save    the export screen's Save until its alert is up (encode and
//           write); anchor: libpng at level 6 on one thread, same pixels,
//           into memory; the size beside the anchor's
//   drag    the head slider moved by a finger, each value change until its
//           frame is presented and the window painted; frames per second;
//           with --loaded also beside spinning processes, one per core this
//           program may use, with the passes on the cores the load leaves
//           free and on every core
//   brush   the move brush dragged by a finger with the size it starts with
//           (40 points) and the largest (150), each step until its frame is
//           presented and the window painted; anchor: one copy of the photo's
//           bytes
//
// For each it prints the median of the repetitions and, for work that goes
// to the background, how long the main thread was held by the tap itself.
// Arguments name the moments to time (apply, save, drag, brush; all unless named)
// and --loaded adds the loaded drag.
// Run: build-release/bench/bench_WaitingMoments, built in Release with
// `cmake --build build-release --target bench_WaitingMoments`.
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/ManualToolbar.h"
#include "Quillmoren/Services/AdProvider.h"
#include "bench/BenchSupport.h"
#include "bench/HeadlessEditor.h"
#include "platform/ca/MetalLayer.h"
#include "platform/ca/Renderer.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using namespace quillmoren;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSide = 4000;
constexpr int kRepetitions = 5;
constexpr int kQuietFrames = 60;
constexpr int kLoadedFrames = 15;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::shared_ptr<ui::Image> makePhoto() {
    const qmbench::PixelSize size{kSide, kSide};
    return ui::Image::make(cg::Image::make(
        size.width, size.height, 8, 32, size.width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        qmbench::photoBytes(size)));
}

// ---- Anchors ----

double copyAnchor(const cg::Image& image) {
    std::vector<std::uint8_t> to(image.data().size());
    std::vector<double> runs;
    for (int i = 0; i < kRepetitions; ++i) {
        const auto start = Clock::now();
        std::memcpy(to.data(), image.data().data(), to.size());
        runs.push_back(millisecondsSince(start));
    }
    return median(runs);
}

struct PngAnchor {
    double milliseconds = 0;
    std::size_t bytes = 0;
};

// libpng's own encoder at level 6 with its default filters, one thread, of
// the bitmap's pixels as RGB (the saved file has no alpha: every pixel is
// opaque).
PngAnchor libpngAnchor(const cg::Image& image) {
    const std::size_t width = image.width(), height = image.height();
    std::vector<std::uint8_t> rgb(width * height * 3);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* from = image.row(y);
        std::uint8_t* to = &rgb[y * width * 3];
        for (std::size_t x = 0; x < width; ++x) {
            to[x * 3] = from[x * 4 + 2];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4];
        }
    }
    PngAnchor anchor;
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        std::vector<std::uint8_t> out;
        const auto start = Clock::now();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t length) {
                auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
                bytes->insert(bytes->end(), data, data + length);
            },
            nullptr);
        png_set_compression_level(png, 6);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::size_t y = 0; y < height; ++y) png_write_row(png, &rgb[y * width * 3]);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        runs.push_back(millisecondsSince(start));
        anchor.bytes = out.size();
    }
    anchor.milliseconds = median(runs);
    return anchor;
}

// ---- Load ----

// Spinning processes, one per `count`, on the cores this program may use;
// stopped when it goes.
class Load {
public:
    explicit Load(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                // Goes with this program, however it ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (child > 0) children_.push_back(child);
        }
        // Let the scheduler and the load sample see them.
        usleep(1500 * 1000);
    }
    ~Load() {
        for (pid_t child : children_) kill(child, SIGKILL);
        for (pid_t child : children_) waitpid(child, nullptr, 0);
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::vector<pid_t> children_;
};

// ---- The screens ----

class Moments {
public:
    Moments() {
        app_.show(makePhoto());
        settle();
    }

    struct Timing {
        double release = 0, applyTap = 0, apply = 0;
    };

    // One face session: the head slider released at 1.2, then Apply.
    Timing applyFaceSlider() {
        tap(*app_.editor->toolbar->collectionView->cellForItem({0, 1}));
        settle();
        DoubleSlider& slider = *app_.editor->faceToolbar->headSlider;
        app_.fingers.down(at(slider, slider.value));
        app_.fingers.move(at(slider, 1.1f));
        app_.fingers.move(at(slider, 1.2f));
        finishGpu();
        Timing timing;
        auto start = Clock::now();
        app_.fingers.up();
        app_.harness.finishBackgroundWork();
        timing.release = millisecondsSince(start);
        settle();

        start = Clock::now();
        app_.fingers.tap(*app_.editor->faceToolbar->applyButton);
        timing.applyTap = millisecondsSince(start);
        app_.harness.finishBackgroundWork();
        timing.apply = millisecondsSince(start);
        settle();
        return timing;
    }

    // The frames per second of a finger moving the head slider.
    double dragFramesPerSecond(int frames) {
        tap(*app_.editor->toolbar->collectionView->cellForItem({0, 1}));
        settle();
        DoubleSlider& slider = *app_.editor->faceToolbar->headSlider;
        const auto& layer = *app_.editor->canvasView->bufferView->canvasMetalLayer;
        app_.fingers.down(at(slider, slider.value));
        finishGpu();
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            const std::size_t presented = layer.presentCount();
            app_.fingers.move(at(slider, i % 2 ? 1.15f : 1.25f));
            // The main thread waits for the frame as the run loop would,
            // without taking a core from the passes.
            const auto asked = Clock::now();
            while (layer.presentCount() == presented) {
                if (millisecondsSince(asked) > 5000) {
                    std::printf("frame %d was not presented\n", i);
                    break;
                }
                if (!ns::MainQueue::shared().runDue()) usleep(50);
            }
            // The window shows the frame: its layer tree painted into its
            // backing image, as the real window paints.
            paintWindow();
        }
        const double seconds = millisecondsSince(start) / 1000;
        app_.fingers.up();
        app_.harness.finishBackgroundWork();
        settle();
        // Apply asks for no interstitial, which Cancel may show.
        tap(*app_.editor->faceToolbar->applyButton);
        return frames / seconds;
    }

    // The median time of a step of the move brush until the window shows it,
    // for a brush of `radius` points dragged back and forth across the photo.
    double brushStepMilliseconds(double radius, int steps) {
        tap(*app_.editor->toolbar->collectionView->cellForItem({0, 0}));
        tap(*app_.editor->manualToolbar->collectionView->cellForItem({0, 0}));
        CanvasView& canvas = *app_.editor->canvasView;
        canvas.moveControl->radius = radius;
        const cg::Point middle = canvas.convertTo(cg::Point{canvas.bounds().midX(), canvas.bounds().midY()}, nullptr);
        app_.fingers.down(middle);
        finishGpu();
        std::vector<double> times;
        const long faultsBefore = minorFaults();
        for (int i = 0; i < steps; ++i) {
            const auto start = Clock::now();
            app_.fingers.move({middle.x + (i % 2 ? 0 : 15), middle.y});
            // The step shows at the next display frame.
            app_.harness.advance(1.0 / 60);
            finishGpu();
            paintWindow();
            times.push_back(millisecondsSince(start));
        }
        faultsPerStep = double(minorFaults() - faultsBefore) / steps;
        app_.fingers.up();
        app_.harness.finishBackgroundWork();
        settle();
        tap(*app_.editor->manualToolbar->applyButton);
        return median(times);
    }

    // Page faults a step of the last brush moment took (memory the step
    // mapped afresh).
    double faultsPerStep = 0;

    // The global history's current entry: a committed picture, as Save gets it.
    std::shared_ptr<ui::Image> current() const { return app_.model->currentImage(); }

    struct SaveTiming {
        double tap = 0, total = 0;
        std::size_t bytes = 0;
    };

    SaveTiming save() {
        auto exportScreen = std::make_shared<ExportViewController>(
            std::make_shared<ExportViewModel>(app_.global, app_.events, std::make_shared<AdProvider>()),
            std::make_shared<ExportViewWireframe>(nullptr));
        auto navigation = std::make_shared<ui::NavigationController>(exportScreen);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        app_.editor->present(navigation, false);
        settle();
        SaveTiming timing;
        const auto start = Clock::now();
        tap(*exportScreen->saveButton, false);
        timing.tap = millisecondsSince(start);
        while (!std::dynamic_pointer_cast<ui::AlertController>(exportScreen->presentedViewController())) {
            app_.harness.finishBackgroundWork();
        }
        timing.total = millisecondsSince(start);
        for (const auto& entry : std::filesystem::directory_iterator(pictures_.albumPath())) {
            timing.bytes = std::filesystem::file_size(entry.path());
            std::filesystem::remove(entry.path());
        }
        // The export screen goes with its alert.
        app_.editor->dismiss(false);
        settle();
        return timing;
    }

private:
    static cg::Point at(const DoubleSlider& slider, float value) { return qmbench::HeadlessEditor::sliderPoint(slider, value); }
    void tap(const ui::View& view, bool settleAfter = true) {
        app_.fingers.tap(view);
        if (settleAfter) settle();
    }
    void paintWindow() {
        const double scale = ui::Screen::main().scale();
        if (frame_.isNull()) {
            frame_ = QImage(int(app_.window->bounds().width() * scale), int(app_.window->bounds().height() * scale),
                            QImage::Format_ARGB32_Premultiplied);
        }
        QPainter painter(&frame_);
        painter.fillRect(frame_.rect(), Qt::white);
        painter.scale(scale, scale);
        ca::Renderer::paintTree(painter, *app_.window->layer());
    }
    void finishGpu() {
        app_.finishGpu();
        app_.harness.runUntilIdle();
    }
    // Lets slides and fades end, and the GPU and the background finish.
    void settle() {
        app_.harness.finishBackgroundWork();
        app_.harness.advance(1);
        finishGpu();
        app_.harness.finishBackgroundWork();
        app_.harness.clearLines();
    }

    qmbench::HeadlessEditor app_;
    qmtest::TemporaryPictures pictures_;
    QImage frame_;
};

// The machine's load averages, as /proc/loadavg gives them.
void printLoad(const char* when) {
    std::ifstream loadavg("/proc/loadavg");
    std::string text;
    std::getline(loadavg, text);
    std::printf("load %s: %s\n", when, text.c_str());
}

void printRow(const char* moment, double ms, const char* anchorName, double anchorMs, const std::string& note) {
    std::printf("%-34s %9.1f ms  %-26s %8.1f ms  × %6.2f  %s\n", moment, ms, anchorName, anchorMs, ms / anchorMs,
                note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = qmbench::prepareHeadless(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("WaitingMoments: %zu × %zu photo, %d cores for the passes\n", kSide, kSide, qmbench::allThreads());
    printLoad("before");

    // Which moments to time: apply, save, drag, brush (all unless named);
    // --loaded adds the drag beside spinning processes.
    std::set<std::string> asked(argv + 1, argv + argc);
    const bool loaded = asked.erase("--loaded") > 0;
    const auto wanted = [&](const char* moment) { return asked.empty() || asked.count(moment) > 0; };

    Moments moments;
    if (wanted("apply")) {
        std::vector<double> release, applyTap, apply, both;
        for (int i = 0; i < kRepetitions; ++i) {
            const auto timing = moments.applyFaceSlider();
            release.push_back(timing.release);
            applyTap.push_back(timing.applyTap);
            apply.push_back(timing.apply);
            both.push_back(timing.release + timing.apply);
        }
        const double copy = copyAnchor(*moments.current()->cgImage());
        printRow("apply: slider release", median(release), "copy of the photo", copy, "");
        printRow("apply: Apply tap until done", median(apply), "copy of the photo", copy,
                 "main thread held " + std::to_string(int(median(applyTap))) + " ms");
        printRow("apply: release + Apply", median(both), "copy of the photo", copy, "aim ≤ 250 ms");
    }

    if (wanted("save")) {
        std::vector<double> saveTap, saveTotal;
        std::size_t saved = 0;
        for (int i = 0; i < 3; ++i) {
            const auto timing = moments.save();
            saveTap.push_back(timing.tap);
            saveTotal.push_back(timing.total);
            saved = timing.bytes;
        }
        const PngAnchor png = libpngAnchor(*moments.current()->cgImage());
        char sizes[96];
        std::snprintf(sizes, sizeof sizes, "size %.2f MB = %.3f × libpng's; main thread held %d ms",
                      double(saved) / 1e6, double(saved) / double(png.bytes), int(median(saveTap)));
        printRow("save: Save tap until the alert", median(saveTotal), "libpng level 6, 1 thread", png.milliseconds,
                 sizes);
    }

    if (wanted("drag")) {
        const auto dragRow = [&](const char* name, int frames) {
            const double fps = moments.dragFramesPerSecond(frames);
            std::printf("%-34s %9.1f frames/s (%.1f ms a frame)\n", name, fps, 1000 / fps);
        };
        dragRow("drag: as the machine is", kQuietFrames);
        mtl::Device::systemDefault()->setThreadCount(qmbench::allThreads());
        dragRow("drag: as the machine is, every core", kQuietFrames);
        mtl::Device::systemDefault()->setThreadCount(0);
        if (loaded) {
            // Beside spinning processes, one per core this program may use.
            Load load(qmbench::allThreads());
            dragRow("drag: loaded, passes on free cores", kLoadedFrames);
            mtl::Device::systemDefault()->setThreadCount(qmbench::allThreads());
            dragRow("drag: loaded, passes on every core", kLoadedFrames);
            mtl::Device::systemDefault()->setThreadCount(0);
        }
    }
    if (wanted("brush")) {
        const double copy = copyAnchor(*moments.current()->cgImage());
        for (const double radius : {40.0, 150.0}) {
            char name[64];
            std::snprintf(name, sizeof name, "brush: move step, %.0f points", radius);
            const double ms = moments.brushStepMilliseconds(radius, 40);
            char note[96];
            std::snprintf(note, sizeof note, "%.1f page faults a step%s", moments.faultsPerStep,
                          radius > 100 ? "; aim ≤ 33 ms" : "");
            printRow(name, ms, "copy of the photo", copy, note);
        }
    }
    printLoad("after");
    return 0;
}
