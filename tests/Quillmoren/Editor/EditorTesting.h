#pragma once

// The editor screen as the program builds it, over a small seeded photo, the
// real model and histories, the recording analytics client and the ad
// provider over the scripted ads SDK, shown as the root of a headless
// 390 × 844 window on the virtual clock; and fingers that drive it through
// its real bars, buttons and canvas.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Services/AdProvider.h"
#include "platform/sdk/Analytics.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/HapticRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"

namespace qmtest {

using namespace quillmoren;

// One BGRA pixel.
struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 255;
    bool operator==(const Bgra&) const = default;
};

// The seeded photo: a 48 × 64 colour ramp with a dark square and a light bar
// as marks, so that every effect moves known pixels.
std::shared_ptr<ui::Image> makePhoto(std::size_t width = 48, std::size_t height = 64);
// An image's pixels, rows top-down.
std::vector<Bgra> pixelsOf(const ui::Image& image);

// The ad provider of the program, counting the interstitial requests it gets.
class CountingAdProvider : public AdProvider {
public:
    struct Request {
        bool withCompletion;
    };
    std::vector<Request> requests;
    // Runs as each request arrives, before the provider answers it.
    std::function<void()> onRequest;

    void showInterstitial(const std::shared_ptr<ui::ViewController>& controller,
                          DismissHandler completion = {}) override {
        requests.push_back({bool(completion)});
        if (onRequest) onRequest();
        AdProvider::showInterstitial(controller, std::move(completion));
    }
};

// Stands where the export screen's navigation controller will be.
class ExportStandIn : public ui::ViewController {};

// Hands out an ExportStandIn where the export screen will come from.
class TestWireframe : public EditorViewWireframe {
public:
    TestWireframe() : EditorViewWireframe(nullptr) {}
    std::shared_ptr<ui::ViewController> makeExport(
        const std::weak_ptr<ExportViewControllerDelegate>& delegate) override {
        exportDelegate = delegate;
        auto made = std::make_shared<ExportStandIn>();
        exports.push_back(made);
        return made;
    }
    std::weak_ptr<ExportViewControllerDelegate> exportDelegate;
    std::vector<std::weak_ptr<ui::ViewController>> exports;
};

// How the interstitial stands when a test begins.
enum class AdState {
    none,     // every load fails: none is ever ready
    ready,    // one is loaded and the pacing allows it
    pacing,   // one is loaded, but an ad was shown a moment ago
    failing,  // one is loaded, and presenting it fails
};

// What a test looks at after each event: the state of the editor as a
// state machine sees it.
struct EditorState {
    HistoryMode mode = HistoryMode::global;
    std::size_t globalCount = 0;
    std::int64_t globalIndex = 0;
    std::size_t localCount = 0;
    std::int64_t localIndex = 0;
    ToolType tool = ToolType::none;
    CanvasRenderType render = CanvasRenderType::none;
    bool hasChanges = false;
    // The group bar in the view, none when the main bar is up.
    ToolType bar = ToolType::none;
    bool saveItem = false;
    // The alphas of the undo, redo and compare tints.
    double undoTint = 0.3, redoTint = 0.3, compareTint = 0.3;
    double eraseAlpha = 0;
    bool eraseEnabled = false;
    // The names of the usage flags that are set, in flag order.
    std::vector<std::string> flags;

    bool operator==(const EditorState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const EditorState& state);

class EditorTest : public qmtest::HarnessTest {
protected:
    static constexpr cg::Size screenSize{390, 844};

    EditorTest();
    ~EditorTest() override;

    // Builds the editor as makeEditor does and shows it as the window's
    // root; the interstitial stands as `ads` says. With `everyTap`, each
    // face, body and adjust tool choice asks for an interstitial. With
    // `underBar` it is shown as the app shows it: pushed in a navigation
    // controller over a screen titled "Crop", below the navigation bar.
    void makeEditor(AdState ads = AdState::none, bool everyTap = false, bool underBar = false);
    // Lets the editor go with its window.
    void releaseEditor();

    EditorState state() const;
    // The state after opening a group from Idle on the seeded photo: the
    // base a session's rows are written from.
    EditorState openedState(ToolType group) const;
    // Idle on a global history of `count` entries at `index`, after a
    // session of `group` (none before the first).
    static EditorState idleState(std::size_t count, std::int64_t index, ToolType group);

    // The bar of a slider or brush group, and the event its opening logs.
    GroupToolbar& barOf(ToolType group) const;
    static const char* openEvent(ToolType group);

    // ---- Fingers ----
    // The middle of `view` in window points.
    static cg::Point centreOf(const ui::View& view);
    void tap(const ui::View& view, std::int64_t finger = 0);
    // Taps cell `index` of the main bar (Manual, Face, Body, Adjust).
    void tapMainBar(std::size_t index);
    // Taps a main-bar cell and lets the bar slide in.
    void openGroup(ToolType group);
    // Taps tool `index` of a group bar.
    void tapTool(GroupToolbar& bar, std::size_t index);
    void tapApply(GroupToolbar& bar);
    void tapCancel(GroupToolbar& bar);
    // Lets the slides and fades under way end.
    void settle() { harness.advance(0.35); }
    // Presses, drags to the point of `value`, and lifts unless `hold`.
    void drag(DoubleSlider& slider, float value, bool hold = false, std::int64_t finger = 0);
    void drag(ui::Slider& slider, float value, bool hold = false, std::int64_t finger = 0);
    // Moves a held finger to the point of `value`.
    void moveTo(DoubleSlider& slider, float value, std::int64_t finger = 0);
    // Where a slider's thumb stands for `value`, in window points.
    static cg::Point pointFor(const DoubleSlider& slider, float value);
    static cg::Point pointFor(const ui::Slider& slider, float value);
    // A brush stroke across the photo.
    void stroke(std::int64_t finger = 0);

    // A step converts its picture off the main thread, then shows it.
    void undo(std::int64_t finger = 0) {
        tap(*editor->undoButton, finger);
        harness.finishBackgroundWork();
    }
    void redo(std::int64_t finger = 0) {
        tap(*editor->redoButton, finger);
        harness.finishBackgroundWork();
    }
    void pressCompare(std::int64_t finger = 0) { fingers->down(centreOf(*editor->recoverButton), finger); }
    void releaseCompare(std::int64_t finger = 0) { fingers->up(finger); }

    // ---- What happened ----
    std::vector<std::string> events() const { return analytics->events(); }
    std::size_t requests() const { return adProvider->requests.size(); }
    std::size_t selectionHaptics() const;
    // The "model.historyMode =" lines printed since the last clear.
    std::vector<std::string> modeLines() const;
    void clearRecords();
    // Waits until the GPU has run everything committed, and shown it.
    void finishGpu();

    CanvasView& canvas() const { return *editor->canvasView; }
    std::shared_ptr<ui::Image> globalImage(std::size_t i) const { return global->history.at(i).image; }
    std::shared_ptr<ui::Image> localImage(std::size_t i) const { return local->history.at(i).image; }

    // A canvas of the editor's size, outside the editor, that renders the
    // same effects for comparison; it starts on `image`.
    std::shared_ptr<CanvasView> referenceCanvas(std::shared_ptr<ui::Image> image);
    // What `canvas` commits, through a delegate of the test's.
    static std::shared_ptr<ui::Image> commitOf(CanvasView& canvas);

    // Preferences of the test's own: the pacing time starts unset.
    FreshPreferences preferences;
    qmtest::ScriptedAds ads;
    qmtest::HapticRecorder haptics;
    std::shared_ptr<sdk::LocalAnalytics> analytics = std::make_shared<sdk::LocalAnalytics>();
    std::shared_ptr<HistoryProvider> global = std::make_shared<HistoryProvider>();
    std::shared_ptr<HistoryProvider> local = std::make_shared<HistoryProvider>();
    std::shared_ptr<ui::Image> photo = makePhoto();
    std::shared_ptr<CountingAdProvider> adProvider;
    std::shared_ptr<EditorViewModel> model;
    std::shared_ptr<TestWireframe> wireframe;
    std::shared_ptr<EditorViewController> editor;
    // The editor's navigation controller, when made under the bar.
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::optional<qmtest::TouchInjector> fingers;

private:
    std::vector<std::shared_ptr<ui::Window>> referenceWindows_;
};

}  // namespace qmtest
