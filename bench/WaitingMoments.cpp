// The moments a user waits for with a 16 MP photo (4608 × 3456, as a phone's
// camera takes one), driven headless through the real screens on the virtual
// clock at a phone's scale, each timed in real time and set against an anchor
// measured in the same run (one copy of the photo's bytes; for Save, libpng):
//
//   release  the head slider released at 1.2 in an open face session, until
//            the window is painted
//   lift     a move-brush stroke lifted, until painted
//   apply    Apply of a face session and of a brush session, until the
//            editor takes input again and the window is painted
//   undo     every step of the global history back to its first entry, from
//            the tap until painted; then redo every step again
//   save     the export screen's Save until its alert is up (encode and
//            write); the size beside libpng's at level 6 on one thread
//   pick     a tap on a 16 MP JPEG in the picker until the crop screen is
//            presented and painted (decode, upright and fit on workers)
//   drag     the head slider moved by a finger, each value change until its
//            frame is presented and the window painted; frames per second
//   brush    the move brush dragged by a finger with the size it starts with
//            (40 points) and the largest (150), each step until its frame is
//            presented and the window painted, with the page faults a step
//            takes
//
// The main loop is turned by hand (MainLoopTurns): beside each moment stands
// the longest turn of the main loop from the tap until the work it started
// on other threads has ended, the longest time the window could not answer
// a touch or turn a spinner. With --loaded every moment is timed again
// beside spinning processes, one per core this program may use.
//
// Arguments name the moments to time (all unless named); --loaded adds the
// loaded runs. Run: build/bench/bench_WaitingMoments (RelWithDebInfo, as
// scripts/bench builds it) or a Release build of the same target.
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/App/WelcomeViewController.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/ManualToolbar.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Services/AdProvider.h"
#include "bench/BenchSupport.h"
#include "bench/HeadlessEditor.h"
#include "bench/MainLoopTurns.h"
#include "platform/ca/MetalLayer.h"
#include "platform/ca/Renderer.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Photos/ImagePickerController.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using namespace quillmoren;
using Clock = std::chrono::steady_clock;
using qmbench::MainLoopTurns;

constexpr qmbench::PixelSize kShot{4608, 3456};
constexpr int kRepetitions = 5;
constexpr int kQuietFrames = 60;
constexpr int kLoadedFrames = 15;

double millisecondsSince(Clock::time_point start) { return MainLoopTurns::millisecondsSince(start); }

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::shared_ptr<ui::Image> makePhoto() {
    return ui::Image::make(cg::Image::make(
        kShot.width, kShot.height, 8, 32, kShot.width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        qmbench::photoBytes(kShot)));
}

// ---- Anchors ----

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
// stopped when it goes. Each runs a shell loop of its own: a forked copy
// that only spun would share this program's pages until it ends, and every
// first write to one of them here would then be a copy, which no other
// program's load costs.
class Load {
public:
    explicit Load(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                // Goes with this program, however it ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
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

// ---- The moments ----

// One moment: how long the user waited, and the longest turn of the main
// loop from its tap until the work it started had ended.
struct Moment {
    double milliseconds = 0, longestTurn = 0;
};

// The times of a moment's repetitions.
struct Moments {
    std::vector<double> times, turns;
    void add(const Moment& moment) {
        times.push_back(moment.milliseconds);
        turns.push_back(moment.longestTurn);
    }
};

// Paints the window's layer tree into an image of its size, as the window
// paints it. Paint once before timing: the image stands for the window's
// backing store, which lives as long as the window.
class Painter {
public:
    void paint(const ui::Window& window) {
        const double scale = ui::Screen::main().scale();
        if (frame_.isNull())
            frame_ = QImage(int(window.bounds().width() * scale), int(window.bounds().height() * scale),
                            QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame_);
        if (!ca::Renderer::coversOpaquely(*window.layer(), window.bounds())) painter.fillRect(frame_.rect(), Qt::white);
        painter.scale(scale, scale);
        ca::Renderer::paintTree(painter, *window.layer());
    }

private:
    QImage frame_;
};

// The editor with the photo; the touch that starts each moment is a turn of
// the main loop, and the loop turns on until the moment's work has ended.
class Editor {
public:
    Editor() {
        app_.show(makePhoto());
        app_.settle();
        painter_.paint(*app_.window);
    }

    // The head slider released at 1.2 in a face session it opens; the
    // session stays open.
    Moment releaseHead() {
        app_.openGroup(1);
        app_.holdSlider(*app_.editor->faceToolbar->headSlider, 1.2f);
        Moment moment;
        app_.finishLocalStep([&](const auto& lift, const auto& done) { moment = timed(lift, done, "the release"); });
        return moment;
    }

    // A stroke of the move brush in a brush session it opens, lifted; the
    // session stays open.
    Moment liftMoveStroke() {
        app_.openGroup(0);
        app_.holdStroke(0.3);
        Moment moment;
        app_.finishLocalStep([&](const auto& lift, const auto& done) { moment = timed(lift, done, "the lift"); });
        return moment;
    }

    // Apply of the open session, until the editor takes input again.
    Moment apply() {
        auto& bar = app_.editor->currentToolType == ToolType::manual
                        ? static_cast<GroupToolbar&>(*app_.editor->manualToolbar)
                        : static_cast<GroupToolbar&>(*app_.editor->faceToolbar);
        Moment moment;
        app_.apply(bar, [&](const auto& tap, const auto& done) { moment = timed(tap, done, "Apply ends"); });
        app_.settle();
        return moment;
    }

    // One step of undo (or redo) on the global history.
    Moment step(bool undo) {
        Moment moment;
        app_.step(undo, [&](const auto& tap, const auto& done) { moment = timed(tap, done, "the step"); });
        return moment;
    }
    std::size_t globalEntries() const { return app_.global->history.size(); }

    // The export screen's Save until its alert is up.
    struct Saved {
        Moment moment;
        std::size_t bytes = 0;
    };
    Saved save() {
        Saved saved;
        saved.bytes = app_.save(
            [&](const auto& tap, const auto& done) { saved.moment = timed(tap, done, "the Save alert shows"); });
        return saved;
    }

    // The frames per second of a finger moving the head slider.
    double dragFramesPerSecond(int frames) {
        app_.openGroup(1);
        DoubleSlider& slider = *app_.editor->faceToolbar->headSlider;
        const auto& layer = *app_.editor->canvasView->bufferView->canvasMetalLayer;
        app_.fingers.down(qmbench::HeadlessEditor::sliderPoint(slider, slider.value));
        app_.finishGpu();
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            const std::size_t presented = layer.presentCount();
            app_.fingers.move(qmbench::HeadlessEditor::sliderPoint(slider, i % 2 ? 1.15f : 1.25f));
            // The main thread waits for the frame as the run loop would,
            // without taking a core from the passes.
            const auto asked = Clock::now();
            while (layer.presentCount() == presented) {
                if (millisecondsSince(asked) > 5000) qmbench::HeadlessEditor::fail("a drag's frame is presented");
                if (!ns::MainQueue::shared().runDue()) usleep(50);
            }
            painter_.paint(*app_.window);
        }
        const double seconds = millisecondsSince(start) / 1000;
        app_.fingers.up();
        app_.settle();
        app_.apply(*app_.editor->faceToolbar, [&](const auto& tap, const auto& done) {
            tap();
            app_.settleUntil(done, "Apply ends");
        });
        return frames / seconds;
    }

    // The median time of a step of the move brush until the window shows it,
    // for a brush of `radius` points dragged back and forth across the photo;
    // the session is applied after.
    double brushStepMilliseconds(double radius, int steps) {
        app_.openGroup(0);
        app_.chooseTool(*app_.editor->manualToolbar, 0);
        CanvasView& canvas = *app_.editor->canvasView;
        canvas.moveControl->radius = radius;
        const cg::Point middle = qmbench::HeadlessEditor::middleOf(canvas);
        app_.fingers.down(middle);
        app_.finishGpu();
        std::vector<double> times;
        const long faultsBefore = minorFaults();
        for (int i = 0; i < steps; ++i) {
            const auto start = Clock::now();
            app_.fingers.move({middle.x + (i % 2 ? 0 : 15), middle.y});
            // The step shows at the next display frame.
            app_.harness.advance(1.0 / 60);
            app_.finishGpu();
            painter_.paint(*app_.window);
            times.push_back(millisecondsSince(start));
        }
        faultsPerStep = double(minorFaults() - faultsBefore) / steps;
        app_.fingers.up();
        app_.settle();
        app_.apply(*app_.editor->manualToolbar, [&](const auto& tap, const auto& done) {
            tap();
            app_.settleUntil(done, "Apply ends");
        });
        return median(times);
    }

    // Page faults a step of the last brush moment took (memory the step
    // mapped afresh).
    double faultsPerStep = 0;

    // The global history's current entry: a committed picture, as Save gets it.
    std::shared_ptr<ui::Image> current() const { return app_.model->currentImage(); }

private:
    // Times from `start` until `done` holds and the window is painted; the
    // longest turn runs on until the work started has ended.
    Moment timed(const std::function<void()>& start, const std::function<bool()>& done, const char* what) {
        loop_.clear();
        const auto begun = Clock::now();
        loop_.turn(start);
        loop_.until(done, what);
        loop_.turn([&] { painter_.paint(*app_.window); });
        Moment moment{millisecondsSince(begun), 0};
        loop_.untilIdle();
        moment.longestTurn = loop_.longest();
        return moment;
    }

    qmbench::HeadlessEditor app_;
    MainLoopTurns loop_{app_.harness};
    Painter painter_;
};

// A camera's 16 MP JPEG in the Pictures folder, picked on the photo-choice
// screen's picker.
class Pick {
public:
    Pick() {
        ui::Screen::main().setScale(3);
        sdk::AppServices::configure();
        pictures_.write("DCIM/shot.jpg", qmbench::jpegBytes(qmbench::photoPicture(kShot), 92));
        window_->setRootViewController(welcome_);
        window_->makeKeyAndVisible();
        harness_.finishBackgroundWork();
        painter_.paint(*window_);
    }

    // From the tap on the photo until the crop screen is presented and painted.
    Moment pick() {
        fingers_.tap(*welcome_->galleryButton);
        settle();
        const auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(welcome_->presentedViewController());
        if (!picker) qmbench::HeadlessEditor::fail("the picker shows");
        const auto& grid = *dynamic_cast<ui::PhotoLibraryScreenView&>(*picker->view()).grid();
        const auto tile = grid.tileAt(0);
        if (!tile) qmbench::HeadlessEditor::fail("the picker shows the photo");
        const cg::Point middle = qmbench::HeadlessEditor::middleOf(*tile);
        loop_.turn([&] { window_->handleTouches({{0, ui::Touch::Phase::began, middle}}); });
        loop_.clear();
        const auto begun = Clock::now();
        loop_.turn([&] { window_->handleTouches({{0, ui::Touch::Phase::ended, middle}}); });
        loop_.until([&] { return std::dynamic_pointer_cast<AdViewController>(welcome_->presentedViewController()) != nullptr; },
                    "the crop screen is presented");
        loop_.turn([&] { painter_.paint(*window_); });
        Moment moment{millisecondsSince(begun), 0};
        loop_.untilIdle();
        moment.longestTurn = loop_.longest();
        // Back to the photo choice for the next pick.
        welcome_->dismiss(false);
        settle();
        return moment;
    }

private:
    void settle() {
        harness_.finishBackgroundWork();
        harness_.advance(1);
        harness_.finishBackgroundWork();
        harness_.clearLines();
    }

    qmtest::Harness harness_;
    qmtest::FreshPreferences preferences_;
    qmtest::TemporaryPictures pictures_;
    std::shared_ptr<Resolver> resolver_ = std::make_shared<Resolver>();
    std::shared_ptr<WelcomeViewController> welcome_ =
        std::make_shared<WelcomeViewController>(std::make_shared<WelcomeViewModel>(resolver_->eventProvider),
                                                std::make_shared<WelcomeViewWireframe>(resolver_));
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    qmtest::TouchInjector fingers_{*window_};
    MainLoopTurns loop_{harness_};
    Painter painter_;
};

// The machine's load averages, as /proc/loadavg gives them.
void printLoad(const char* when) {
    std::ifstream loadavg("/proc/loadavg");
    std::string text;
    std::getline(loadavg, text);
    std::printf("load %s: %s\n", when, text.c_str());
}

// One row: the moment's median time, beside its anchor and their ratio;
// then the best and worst repetition and the longest turn of the main loop
// (median and longest over the repetitions), and a note.
void printRow(const std::string& moment, double ms, const char* anchorName, double anchorMs,
              const std::string& note) {
    std::printf("%-30s %8.1f ms  %-26s %7.1f ms  × %6.2f  %s\n", moment.c_str(), ms, anchorName, anchorMs,
                ms / anchorMs, note.c_str());
}

std::string figures(const Moments& moments) {
    const auto [best, worst] = std::minmax_element(moments.times.begin(), moments.times.end());
    char text[128];
    std::snprintf(text, sizeof text, "best %.0f, worst %.0f ms; turns %.0f, longest %.0f ms", *best, *worst,
                  median(moments.turns), largest(moments.turns));
    return text;
}

void printMoment(const std::string& name, const Moments& moments, double copy, const std::string& note) {
    printRow(name, median(moments.times), "copy of the photo", copy, figures(moments) + "; " + note);
}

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

// Every moment asked for, as the machine is; `label` names the run.
void timeMoments(const std::string& label, const std::function<bool(const char*)>& wanted) {
    const std::string prefix = label.empty() ? "" : label + " ";
    if (wanted("pick")) {
        Moments picks;
        {
            Pick pick;
            for (int i = 0; i < 3; ++i) picks.add(pick.pick());
        }
        const double copy = copyAnchor(*makePhoto()->cgImage());
        printMoment(prefix + "pick: tap until crop painted", picks, copy, "aim: turns ≤ 50 ms");
    }
    const bool editing = wanted("release") || wanted("lift") || wanted("apply") || wanted("undo") ||
                         wanted("save") || wanted("drag") || wanted("brush");
    if (!editing) return;
    Editor editor;
    const double copy = copyAnchor(*editor.current()->cgImage());
    Moments releases, lifts, faceApplies, brushApplies;
    for (int i = 0; i < kRepetitions; ++i) {
        releases.add(editor.releaseHead());
        faceApplies.add(editor.apply());
        lifts.add(editor.liftMoveStroke());
        brushApplies.add(editor.apply());
    }
    if (wanted("release")) printMoment(prefix + "release: head slider", releases, copy, "aim: turns ≤ 50 ms");
    if (wanted("lift")) printMoment(prefix + "lift: move brush", lifts, copy, "aim: turns ≤ 50 ms");
    if (wanted("apply")) {
        printMoment(prefix + "apply: face", faceApplies, copy, "aim ≤ 250 ms, turns ≤ 50 ms");
        printMoment(prefix + "apply: brush", brushApplies, copy, "aim ≤ 250 ms, turns ≤ 50 ms");
    }
    if (wanted("undo")) {
        Moments undos, redos;
        const std::size_t steps = editor.globalEntries() - 1;
        for (std::size_t i = 0; i < steps; ++i) undos.add(editor.step(true));
        for (std::size_t i = 0; i < steps; ++i) redos.add(editor.step(false));
        const auto first = [](const Moments& steps) {
            return "first " + std::to_string(int(steps.times.front() + 0.5)) + " ms; aim ≤ 100 ms, turns ≤ 50 ms";
        };
        printMoment(prefix + "undo: every step", undos, copy, first(undos));
        printMoment(prefix + "redo: every step", redos, copy, first(redos));
    }
    if (wanted("save")) {
        Moments saves;
        std::size_t bytes = 0;
        for (int i = 0; i < 3; ++i) {
            const auto saved = editor.save();
            saves.add(saved.moment);
            bytes = saved.bytes;
        }
        const PngAnchor png = libpngAnchor(*editor.current()->cgImage());
        char note[96];
        std::snprintf(note, sizeof note, "size %.2f MB = %.3f × libpng's; aim: turns ≤ 50 ms", double(bytes) / 1e6,
                      double(bytes) / double(png.bytes));
        printRow(prefix + "save: Save tap until the alert", median(saves.times), "libpng level 6, 1 thread",
                 png.milliseconds, figures(saves) + "; " + note);
    }
    if (wanted("drag")) {
        const int frames = label.empty() ? kQuietFrames : kLoadedFrames;
        const auto dragRow = [&](const std::string& name) {
            const double fps = editor.dragFramesPerSecond(frames);
            std::printf("%-30s %8.1f frames/s (%.1f ms a frame)\n", name.c_str(), fps, 1000 / fps);
        };
        dragRow(prefix + "drag: passes on free cores");
        mtl::Device::systemDefault()->setThreadCount(qmbench::allThreads());
        dragRow(prefix + "drag: passes on every core");
        mtl::Device::systemDefault()->setThreadCount(0);
    }
    if (wanted("brush")) {
        for (const double radius : {40.0, 150.0}) {
            const double ms = editor.brushStepMilliseconds(radius, label.empty() ? 40 : 15);
            char note[96];
            std::snprintf(note, sizeof note, "%.1f page faults a step%s", editor.faultsPerStep,
                          radius > 100 ? "; aim ≤ 33 ms" : "");
            printRow(prefix + "brush: move step, " + std::to_string(int(radius)) + " points", ms,
                     "copy of the photo", copy, note);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = qmbench::prepareHeadless(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("WaitingMoments: %zu × %zu photo, %d cores for the passes\n", kShot.width, kShot.height,
                qmbench::allThreads());
    printLoad("before");

    std::set<std::string> asked(argv + 1, argv + argc);
    const bool loaded = asked.erase("--loaded") > 0;
    const auto wanted = [&](const char* moment) { return asked.empty() || asked.count(moment) > 0; };

    timeMoments("", wanted);
    if (loaded) {
        // Beside spinning processes, one per core this program may use.
        Load load(qmbench::allThreads());
        printLoad("loaded");
        timeMoments("loaded", wanted);
    }
    printLoad("after");
    return 0;
}
