// The memory the editor holds for its histories, in units of B, the bytes of
// one 4000 × 3000 photo (48,000,000). The real editor and canvas run
// headless on the virtual clock at a phone's scale (3), driven by fingers on
// their bars:
//
//   1. one adjust session of 25 released brightness drags, then Apply;
//   2. sessions of one release and Apply until the global history holds 20
//      entries, then two more, which evict.
//
// After each step it reads the process's resident size (VmRSS) and peak
// (VmHWM) and prints them above the size before the photo was made, with
// the number of distinct history entries alive and the fixed overhead (what
// is resident beyond the entries: the canvas's textures and drawables). The
// summary gives the growth per added entry, the change per step once a
// history is full, the drop when Apply resets the local history, and the
// peak against entries + overhead + 2.
//
// Entries are shared, never copied: the global history's new entry and the
// local history's seed are one object, and the canvas's image view shows the
// entries themselves. Run: build/bench/bench_EditorMemoryBench.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Quillmoren/App/AdProvider.h"
#include "Quillmoren/App/EventProvider.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "bench/BenchSupport.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using namespace quillmoren;

constexpr double B = 48'000'000;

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

std::shared_ptr<ui::Image> makePhoto() {
    const qmbench::PixelSize size = qmbench::kPhoto;
    return ui::Image::make(cg::Image::make(
        size.width, size.height, 8, 32, size.width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        qmbench::photoBytes(size)));
}

class Run {
public:
    Run() {
        ui::Screen::main().setScale(3);
        sdk::AppServices::configure();
        base_ = readResident();
        resetPeak();
        std::printf("%-18s %3s %3s %8s %7s %7s %9s %9s\n", "step", "G", "L", "entries", "RSS", "peak",
                    "overhead", "textures");
        global_->add(makePhoto());
        model_ = std::make_shared<EditorViewModel>(HistoryMode::global, global_, local_,
                                                   std::make_shared<EventProvider>(),
                                                   std::make_shared<AdProvider>());
        editor_ =
            std::make_shared<EditorViewController>(model_, std::make_shared<EditorViewWireframe>(nullptr));
        window_->setRootViewController(editor_);
        window_->makeKeyAndVisible();
        settle();
        record("editor shown");
    }

    // One adjust session: `releases` brightness drags, then Apply.
    void adjustSession(int releases, bool everyRelease) {
        tap(*editor_->toolbar->collectionView->cellForItem({0, 3}));
        settle();
        auto& slider = *editor_->adjustToolbar->brightnessSlider;
        for (int i = 0; i < releases; ++i) {
            // Back and forth, never at rest, so that each release renders.
            drag(slider, i % 2 ? 1.04f : 1.06f);
            settle();
            if (everyRelease) record("release " + std::to_string(i + 1));
        }
        if (!everyRelease) record("session released");
        tap(*editor_->adjustToolbar->applyButton);
        settle();
        record("applied");
    }

    std::size_t globalCount() const { return global_->history.size(); }

    // The figures of the steps recorded so far.
    void summarise() const;

private:
    struct Step {
        std::string name;
        std::size_t global, local, entries;
        // In B: resident, the peak since the step began, resident beyond
        // the entries, and the canvas's textures among that.
        double rss, peak, overhead, textures;
    };

    void tap(const ui::View& view) {
        const cg::Rect r = view.convertTo(view.bounds(), nullptr);
        fingers_.tap({r.midX(), r.midY()});
    }
    void drag(DoubleSlider& slider, float value) {
        const auto at = [&](float v) {
            const cg::Rect b = slider.bounds();
            const double t =
                (double(v) - slider.minimumValue) / (double(slider.maximumValue) - slider.minimumValue);
            return slider.convertTo(cg::Point{b.width() * t, b.midY()}, nullptr);
        };
        fingers_.drag(at(slider.value), at(value), 3);
    }
    // Lets the slides end and the GPU finish what it was given.
    void settle() {
        harness_.advance(0.4);
        auto last = editor_->canvasView->context->commandQueue->makeCommandBuffer();
        last->commit();
        last->waitUntilCompleted();
        harness_.runUntilIdle();
        harness_.clearLines();
    }
    // The distinct images the two histories hold.
    std::size_t entries() const {
        std::set<const ui::Image*> images;
        for (const auto& memento : global_->history) images.insert(memento.image.get());
        for (const auto& memento : local_->history) images.insert(memento.image.get());
        return images.size();
    }
    // The bytes of the canvas's own textures, in B.
    double textures() const {
        const CanvasView& c = *editor_->canvasView;
        double bytes = 0;
        // Each texture once: the image's two textures may be one.
        std::set<const mtl::Texture*> counted;
        for (const auto* texture : {&c.relevantTexture, &c.cloneRelevantTexture, &c.bufferTexture,
                                    &c.commitTexture, &c.tempTextureForManual, &c.mirrorTexture}) {
            if (*texture && counted.insert(texture->get()).second)
                bytes += double((*texture)->width() * (*texture)->height() * 4);
        }
        return bytes / B;
    }
    void record(const std::string& name) {
        const Resident now = readResident();
        Step step{name,
                  global_->history.size(),
                  local_->history.size(),
                  entries(),
                  (now.rss - base_.rss) / B,
                  (now.hwm - base_.rss) / B,
                  0,
                  textures()};
        step.overhead = step.rss - double(step.entries);
        std::printf("%-18s %3zu %3zu %8zu %7.2f %7.2f %9.2f %9.2f\n", name.c_str(), step.global, step.local,
                    step.entries, step.rss, step.peak, step.overhead, step.textures);
        std::fflush(stdout);
        steps_.push_back(step);
        resetPeak();
    }

    qmtest::Harness harness_;
    Resident base_;
    std::shared_ptr<HistoryProvider> global_ = std::make_shared<HistoryProvider>();
    std::shared_ptr<HistoryProvider> local_ = std::make_shared<HistoryProvider>();
    std::shared_ptr<EditorViewModel> model_;
    std::shared_ptr<EditorViewController> editor_;
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    qmtest::TouchInjector fingers_{*window_};
    std::vector<Step> steps_;
};

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double largestMagnitude(const std::vector<double>& values) {
    double largest = 0;
    for (double v : values) largest = std::max(largest, std::abs(v));
    return largest;
}

void Run::summarise() const {
    std::vector<double> localGrowth, localFull, globalGrowth, globalFull;
    double applyDrop = 0, applyEntries = 0, applyOverhead = 0, peakExcess = 0;
    std::string peakStep;
    for (std::size_t i = 1; i < steps_.size(); ++i) {
        const Step& before = steps_[i - 1];
        const Step& step = steps_[i];
        const double change = step.rss - before.rss;
        // The peak of a step above the larger of its two ends.
        const double excess = step.peak - std::max(before.rss, step.rss);
        if (excess > peakExcess)
            peakExcess = excess, peakStep = step.name + " (G " + std::to_string(step.global) + ")";
        const bool release = step.name.rfind("release", 0) == 0;
        if (release && step.entries > before.entries) {
            localGrowth.push_back(change / double(step.entries - before.entries));
        }
        if (release && step.local == before.local) localFull.push_back(change);
        if (step.name == "applied" && before.name.rfind("release", 0) == 0) {
            applyDrop = -change;
            applyEntries = double(before.entries) - double(step.entries);
            applyOverhead = step.overhead - before.overhead;
        }
        if (step.name == "applied" && before.name == "session released") {
            // A one-release session: its release and its Apply together.
            const Step& start = steps_[i - 2];
            const double session = step.rss - start.rss;
            if (step.global > start.global) {
                globalGrowth.push_back(session / double(step.global - start.global));
            } else {
                globalFull.push_back(session);
            }
        }
    }
    double lowest = 1e9, highest = -1e9;
    for (const Step& step : steps_)
        lowest = std::min(lowest, step.overhead), highest = std::max(highest, step.overhead);

    std::printf("\nIn units of B = 48,000,000 bytes:\n");
    std::printf(
        "  growth per added entry, local    median %.3f, mean %.3f over %zu releases (expected 1.0, at most "
        "1.1)\n",
        median(localGrowth), mean(localGrowth), localGrowth.size());
    std::printf("  growth per added entry, global   median %.3f, mean %.3f over %zu sessions\n",
                median(globalGrowth), mean(globalGrowth), globalGrowth.size());
    std::printf("  change per release, local full   largest %.3f over %zu (expected 0 within 1)\n",
                largestMagnitude(localFull), localFull.size());
    std::printf("  change per session, global full  largest %.3f over %zu (expected 0 within 1)\n",
                largestMagnitude(globalFull), globalFull.size());
    std::printf("  drop when Apply resets local     %.3f: %.0f entries freed, overhead %+.3f (expected 18)\n",
                applyDrop, applyEntries, applyOverhead);
    std::printf("  fixed overhead                   %.3f to %.3f, not growing with the entries\n", lowest,
                highest);
    std::printf("  peak of a step above its ends    largest %.3f, at %s (at most 2)\n", peakExcess,
                peakStep.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = qmbench::prepareHeadless(argc, argv);
    Run run;
    run.adjustSession(25, true);
    while (run.globalCount() < HistoryProvider::maxCacheSize) run.adjustSession(1, false);
    for (int i = 0; i < 2; ++i) run.adjustSession(1, false);
    run.summarise();
    return 0;
}
