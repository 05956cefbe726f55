// The memory of the whole process while the real editor edits a photo the
// size the photo-choice screen fits it to, or a camera's 16 MP shot. The
// editor and its canvas run headless on the virtual clock at a phone's scale
// (3), driven by fingers on their bars and the canvas. Two flows:
//
//   sliders: 20 sessions of one face or body slider release and Apply (the
//            head, the breast), then 20 brush sessions of one move-brush
//            stroke and Apply, then undo back to the first entry, redo to
//            the last, and Save;
//   colour:  20 sessions of one brightness release and Apply, each changing
//            every pixel (the worst case for shared tiles), then undo, redo
//            and Save as above.
//
// Two pictures: the portrait (grace_hopper.jpg from Debian's
// python-matplotlib-data) fitted to 4000 points (3413 × 4000), and a camera's
// 16 MP shot (4608 × 3456, shading with noise).
//
// After each step it reads the resident size (VmRSS) and the peak since the
// step before (VmHWM); at the end it prints the peak of the whole process,
// the history's bytes per entry (what its tiles hold, and the growth of the
// resident size per entry) and the compression ratio of the cold tiles. Every
// step checks that it happened (the group opened, the tool chosen, the step
// added, the entry applied, undone and redone, the file written) and the
// program ends with status 2, naming the step, when one did not.
//
// Each flow and picture runs in a process of its own; without arguments the
// program runs all four. Run: build/bench/bench_EditorMemoryBench
// [sliders|colour portrait|photo].
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/AdjustToolbar.h"
#include "Quillmoren/Editor/BodyToolbar.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/ManualToolbar.h"
#include "bench/BenchSupport.h"
#include "bench/HeadlessEditor.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/cg/PixelTile.h"
#include "platform/testing/Portrait.h"
#include "platform/ui/Window.h"

namespace {

using namespace quillmoren;

constexpr double MB = 1'000'000;

// VmRSS and VmHWM of this process, in bytes.
struct Resident {
    double rss = 0, hwm = 0;
};

// Starts a new peak: VmHWM falls back to the present resident size.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

Resident readResident() {
    std::ifstream status("/proc/self/status");
    Resident r;
    std::string key;
    while (status >> key) {
        double kilobytes = 0;
        if (key == "VmRSS:" && status >> kilobytes) r.rss = kilobytes * 1024;
        if (key == "VmHWM:" && status >> kilobytes) r.hwm = kilobytes * 1024;
        status.ignore(1 << 10, '\n');
    }
    return r;
}

const std::uint32_t bgraInfo =
    cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little);

// The portrait, fitted to 4000 points as the photo-choice screen fits a pick.
std::shared_ptr<ui::Image> portrait() {
    const QImage file(QString::fromStdString(qmtest::findPortrait().string()));
    if (file.isNull()) return nullptr;
    const QImage fitted = file.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(4000, 4000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const auto w = static_cast<std::size_t>(fitted.width()), h = static_cast<std::size_t>(fitted.height());
    std::vector<std::uint8_t> bytes(w * h * 4);
    for (std::size_t y = 0; y < h; ++y)
        std::memcpy(&bytes[y * w * 4], fitted.constScanLine(static_cast<int>(y)), w * 4);
    return ui::Image::make(cg::Image::make(w, h, 8, 32, w * 4, cg::ColorSpace::deviceRGB(), bgraInfo, std::move(bytes)));
}

// A camera's 16 MP shot.
std::shared_ptr<ui::Image> photo() {
    const qmbench::PixelSize size = qmbench::ofMegapixels(16);
    return ui::Image::make(cg::Image::make(size.width, size.height, 8, 32, size.width * 4,
                                           cg::ColorSpace::deviceRGB(), bgraInfo, qmbench::photoBytes(size)));
}

class Run {
public:
    explicit Run(std::shared_ptr<ui::Image> picture) {
        const cg::Image& bitmap = *picture->cgImage();
        pictureBytes_ = double(bitmap.height() * bitmap.bytesPerRow());
        std::printf("picture %zu x %zu, %.1f MB\n", bitmap.width(), bitmap.height(), pictureBytes_ / MB);
        std::printf("%-18s %3s %3s %8s %8s %8s %9s\n", "step", "G", "L", "entries", "RSS MB", "peak MB",
                    "tiles MB");
        app_.show(std::move(picture));
        app_.settle();
        record("editor shown");
        shown_ = steps_.back();
    }

    // A face (head) or body (breast) session: one release, then Apply.
    void sliderSession(bool face, float value) {
        app_.openGroup(face ? 1 : 2);
        auto& bar = face ? static_cast<GroupToolbar&>(*app_.editor->faceToolbar)
                         : static_cast<GroupToolbar&>(*app_.editor->bodyToolbar);
        if (!face) app_.chooseTool(bar, 2);
        app_.holdSlider(face ? *app_.editor->faceToolbar->headSlider : *app_.editor->bodyToolbar->headSlider, value);
        app_.finishLocalStep(finishing);
        app_.apply(bar, finishing);
        record(face ? "face applied" : "body applied");
    }

    // An adjust session: one brightness release, then Apply.
    void colourSession(float value) {
        app_.openGroup(3);
        app_.holdSlider(*app_.editor->adjustToolbar->brightnessSlider, value);
        app_.finishLocalStep(finishing);
        app_.apply(*app_.editor->adjustToolbar, finishing);
        record("colour applied");
    }

    // A brush session: one move-brush stroke at `place` (0 to 1 across the
    // picture), then Apply.
    void brushSession(double place) {
        app_.openGroup(0);
        app_.holdStroke(place);
        app_.finishLocalStep(finishing);
        app_.apply(*app_.editor->manualToolbar, finishing);
        record("brush applied");
    }

    // Undo back to the first entry, then redo to the last.
    void undoAndRedoAll() {
        const std::size_t steps = std::size_t(app_.global->currentIndex);
        for (std::size_t i = 0; i < steps; ++i) app_.step(true, finishing);
        record("undone " + std::to_string(steps));
        for (std::size_t i = 0; i < steps; ++i) app_.step(false, finishing);
        record("redone " + std::to_string(steps));
    }

    void save() {
        app_.save(finishing);
        record("saved");
    }

    void summarise() const {
        double peak = 0;
        for (const Step& step : steps_) peak = std::max(peak, step.peak);
        const Step& last = steps_.back();
        const double entries = double(last.entries - shown_.entries);
        std::printf("\npeak of the whole process        %.0f MB\n", peak / MB);
        std::printf("resident at the end               %.0f MB, %zu history entries\n", last.rss / MB,
                    last.entries);
        std::printf("resident growth per entry         %.2f MB (%.3f pictures)\n",
                    (last.rss - shown_.rss) / entries / MB, (last.rss - shown_.rss) / entries / pictureBytes_);
        const auto totals = cg::PixelTile::totals();
        std::printf("tile bytes per entry              %.2f MB (%.3f pictures)\n",
                    double(totals.heldBytes) / double(last.entries) / MB,
                    double(totals.heldBytes) / double(last.entries) / pictureBytes_);
        std::printf("tiles held uncompressed           %.0f MB\n",
                    double(totals.heldBytes - totals.compressedTo) / MB);
        std::printf("compression of cold tiles         %.2f : 1 (%.0f MB to %.0f MB)\n",
                    double(totals.compressedFrom) / double(std::max<std::size_t>(1, totals.compressedTo)),
                    double(totals.compressedFrom) / MB, double(totals.compressedTo) / MB);
    }

private:
    struct Step {
        std::string name;
        std::size_t global, local, entries;
        double rss, peak, tiles;
    };

    // Delivers a step's last touch and lets the app finish its work.
    const std::function<void(const std::function<void()>&, const std::function<bool()>&)> finishing =
        [this](const std::function<void()>& touch, const std::function<bool()>& done) {
            touch();
            app_.settleUntil(done, "the step's work ends");
        };

    std::size_t entries() const {
        std::set<const ui::Image*> images;
        for (const auto& memento : app_.global->history) images.insert(memento.image.get());
        for (const auto& memento : app_.local->history) images.insert(memento.image.get());
        return images.size();
    }
    void record(const std::string& name) {
        const Resident now = readResident();
        const double tiles = double(cg::PixelTile::totals().heldBytes);
        Step step{name, app_.global->history.size(), app_.local->history.size(), entries(), now.rss, now.hwm, tiles};
        std::printf("%-18s %3zu %3zu %8zu %8.0f %8.0f %9.0f\n", name.c_str(), step.global, step.local, step.entries,
                    step.rss / MB, step.peak / MB, step.tiles / MB);
        std::fflush(stdout);
        steps_.push_back(step);
        resetPeak();
    }

    qmbench::HeadlessEditor app_;
    double pictureBytes_ = 0;
    std::vector<Step> steps_;
    Step shown_;
};

int runFlow(const std::string& flow, const std::string& picture) {
    auto image = picture == "portrait" ? portrait() : photo();
    if (!image) {
        std::fprintf(stderr, "%s\n", qmtest::missingPortraitMessage().c_str());
        return 1;
    }
    std::printf("== %s flow on the %s\n", flow.c_str(), picture.c_str());
    Run run(std::move(image));
    image = nullptr;
    if (flow == "colour") {
        for (int i = 0; i < 20; ++i) run.colourSession(i % 2 ? 1.04f : 1.06f);
    } else {
        // Back and forth, never at rest, so that each release renders.
        for (int i = 0; i < 20; ++i) run.sliderSession(i % 2 == 0, i % 4 < 2 ? 1.15f : 0.9f);
        for (int i = 0; i < 20; ++i) run.brushSession(0.03 * i);
    }
    run.undoAndRedoAll();
    run.save();
    run.summarise();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        // Each in a process of its own, so that each peak is its own.
        int status = 0;
        for (const char* flow : {"sliders", "colour"})
            for (const char* picture : {"portrait", "photo"}) {
                std::fflush(stdout);
                const std::string command = std::string("\"") + argv[0] + "\" " + flow + " " + picture;
                status |= std::system(command.c_str());
                std::printf("\n");
            }
        return status == 0 ? 0 : 1;
    }
    const auto app = qmbench::prepareHeadless(argc, argv);
    return runFlow(argv[1], argv[2]);
}
