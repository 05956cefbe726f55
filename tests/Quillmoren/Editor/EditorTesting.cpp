/*
 * Builds the editor fixture and its helpers: a seeded photo and a pixel reader, a printable
 * snapshot of the editor's state with expected snapshots for opened and idle states, and finger
 * gestures that reach the editor through its window. makeEditor scripts the interstitial and
 * rebuilds analytics, the ad provider, the model over the global and local histories, and the view
 * controller, then shows it and clears the records. state(), the record readers and the gestures
 * therefore work only after makeEditor. releaseEditor drops the fingers before the window they
 * touch, and it runs again on each rebuild and in the destructor.
 */
#include "tests/Quillmoren/Editor/EditorTesting.h"

#include <cstdlib>
#include <cstring>

#include "Quillmoren/Services/AppConfig.h"
#include "Quillmoren/Services/EventProvider.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/ns/UserDefaults.h"
#include "platform/sdk/AppServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Controllers/BarButtonItem.h"
#include "platform/ui/Screen.h"
#include "tests/Quillmoren/Editor/SliderPoint.h"

namespace qmtest {

using namespace quillmoren;

// Each pixel's blue grows with x from 40, its green grows with y from 30, and its red is (7x + 3y)
// mod 200 plus 30. For the default 48 × 64 photo, the dark square covers x 16–23 and y 16–20, and
// the light bar covers rows 42–44, so every mark sits on known pixels.
std::shared_ptr<ui::Image> makePhoto(std::size_t width, std::size_t height) {
    std::vector<std::uint8_t> bytes(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Pixel (0, 0) is b 40, g 30, r 30. The integer divisions keep blue under 200 and
            // green under 210 for any size.
            Bgra p{std::uint8_t(40 + x * 160 / width), std::uint8_t(30 + y * 180 / height),
                   std::uint8_t((x * 7 + y * 3) % 200 + 30), 255};
            // The light bar is applied after the square, so it would win where the two cross; at
            // 48 × 64 they do not meet.
            if (x >= width / 3 && x < width / 2 && y >= height / 4 && y < height / 3) p = {20, 20, 20, 255};
            if (y >= height * 2 / 3 && y < height * 2 / 3 + 3) p = {235, 235, 235, 255};
            // Bgra's fields are b, g, r, a in that order, so each copy writes blue, green, red,
            // alpha, the byte order a little-endian, alpha-first 32-bit bitmap describes. Alpha
            // 255 makes the premultiplied values equal the plain ones.
            std::memcpy(&bytes[(y * width + x) * 4], &p, 4);
        }
    }
    // Eight bits per component, 32 per pixel and width × 4 bytes per row, so the rows carry no
    // padding.
    return ui::Image::make(cg::Image::make(
        width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        std::move(bytes)));
}

// Reads four bytes per pixel, so it fits 32-bit images such as makePhoto's. Copying row by row
// skips any padding a bitmap keeps past width × 4 bytes.
std::vector<Bgra> pixelsOf(const ui::Image& image) {
    const auto& bitmap = *image.cgImage();
    std::vector<Bgra> pixels(bitmap.width() * bitmap.height());
    for (std::size_t y = 0; y < bitmap.height(); ++y) {
        std::memcpy(&pixels[y * bitmap.width()], bitmap.row(y), bitmap.width() * 4);
    }
    return pixels;
}

// Prints every field that operator== compares, so a failed EXPECT_EQ on two states shows where
// they differ. Tool, render and bar print as their integer values.
std::ostream& operator<<(std::ostream& out, const EditorState& s) {
    out << "{mode " << s.mode << ", G " << s.globalCount << "@" << s.globalIndex << ", L " << s.localCount
        << "@" << s.localIndex << ", tool " << int(s.tool) << ", render " << int(s.render) << ", changes "
        << s.hasChanges << ", bar " << int(s.bar) << ", save " << s.saveItem << ", tints " << s.undoTint
        << "/" << s.redoTint << "/" << s.compareTint << ", erase " << s.eraseAlpha
        << (s.eraseEnabled ? " enabled" : "") << ", flags";
    for (const auto& flag : s.flags) out << " " << flag;
    return out << "}";
}

// Publishes the fixture's first analytics client as the shared one before any editor exists;
// makeEditor replaces both.
EditorTest::EditorTest() {
    sdk::AppServices::configure();
    sdk::Analytics::setShared(analytics);
    // Points are pixels: the canvas's drawables stay small.
    ui::Screen::main().setScale(1);
}

// The editor goes first, then the reference canvases' windows. The every-tap setting lives on the
// process-wide AppConfig, so it is put back to false for the next test, and the shared analytics
// is cleared.
EditorTest::~EditorTest() {
    releaseEditor();
    for (auto& reference : referenceWindows_) reference.reset();
    AppConfig::shared().shouldShowInterstitialAdForEveryTap = false;
    sdk::Analytics::setShared(nullptr);
}

void EditorTest::makeEditor(AdState adState, bool everyTap, bool underBar) {
    // Any earlier editor is released first, so a test can rebuild with other settings.
    releaseEditor();
    auto& interstitial = ads.script(sdk::AdFormat::interstitial);
    // none scripts a load error, so no interstitial is ever ready. failing loads one but fails its
    // presentation. ready and pacing load normally.
    interstitial.loadError =
        adState == AdState::none ? std::optional<sdk::Error>(sdk::Error{"No fill"}) : std::nullopt;
    interstitial.presentationFails = adState == AdState::failing;
    AppConfig::shared().shouldShowInterstitialAdForEveryTap = everyTap;
    // Removing the stored last-ad time lets pacing start unset on every build, not only the first.
    ns::UserDefaults::standard()->removeObject(AppConfig::lastAdExecutionKey);
    // Each build gets a new analytics client, so events logged by an earlier editor are never
    // read.
    analytics = std::make_shared<sdk::LocalAnalytics>();
    sdk::Analytics::setShared(analytics);

    adProvider = std::make_shared<CountingAdProvider>();
    // The global history restarts as the seeded photo alone; the local history is not touched
    // here.
    global->removeAll();
    global->add(photo);
    model = std::make_shared<EditorViewModel>(HistoryMode::global, global, local,
                                              std::make_shared<EventProvider>(), adProvider);
    wireframe = std::make_shared<TestWireframe>();
    editor = std::make_shared<EditorViewController>(model, wireframe);
    window = std::make_shared<ui::Window>(cg::Rect{{0, 0}, screenSize});
    if (underBar) {
        const auto crop = std::make_shared<ui::ViewController>();
        crop->setTitle("Crop");
        navigation = std::make_shared<ui::NavigationController>(crop);
        navigation->push(editor, false);
        window->setRootViewController(navigation);
    } else {
        window->setRootViewController(editor);
    }
    window->makeKeyAndVisible();
    // The injector is built over the visible window, and releaseEditor resets it before the
    // window.
    fingers.emplace(*window);
    // The interstitial the view asked for has arrived (or failed).
    harness.advance(ads.script(sdk::AdFormat::interstitial).loadDelay);
    // Marking an ad execution after the load makes pacing hold back the interstitial that is
    // ready.
    if (adState == AdState::pacing) AppConfig::shared().markAdExecution();
    // Clears the lines, haptics and ad requests recorded while building, so a test sees only what
    // it does itself.
    clearRecords();
}

// Works even when nothing is built: each reset acts on an empty pointer and the window is checked.
// Fingers go first because they were made over the window. runUntilIdle lets work queued by the
// teardown run before the next build.
void EditorTest::releaseEditor() {
    fingers.reset();
    editor.reset();
    navigation.reset();
    if (window) window->setRootViewController(nullptr);
    window.reset();
    harness.runUntilIdle();
}

// Reads the histories, the editor and its canvas as they stand now; it needs makeEditor first.
EditorState EditorTest::state() const {
    EditorState s;
    s.mode = model->historyMode();
    s.globalCount = global->history.size();
    s.globalIndex = global->currentIndex;
    s.localCount = local->history.size();
    s.localIndex = local->currentIndex;
    s.tool = editor->currentToolType;
    s.render = canvas().renderType;
    s.hasChanges = canvas().hasChanges;
    const ui::View* root = editor->view().get();
    const std::pair<ToolType, const ui::View*> bars[] = {
        {ToolType::manual, editor->manualToolbar.get()}, {ToolType::face, editor->faceToolbar.get()},
        {ToolType::body, editor->bodyToolbar.get()},     {ToolType::retouch, editor->retouchToolbar.get()},
        {ToolType::adjust, editor->adjustToolbar.get()},
    };
    // bar is the toolbar whose superview is the editor's root view. If several are, the last in
    // list order wins; if none is attached, bar stays none.
    for (const auto& [type, bar] : bars) {
        if (bar->superview() == root) s.bar = type;
    }
    // True only when the right item is the editor's own export item object.
    s.saveItem = editor->navigationItem().rightBarButtonItem() == editor->exportButtonItem;
    s.undoTint = editor->undoButton->tintColor().alpha();
    s.redoTint = editor->redoButton->tintColor().alpha();
    s.compareTint = editor->recoverButton->tintColor().alpha();
    s.eraseAlpha = editor->eraseButton->alpha();
    s.eraseEnabled = editor->eraseButton->isEnabled();
    // The member pointers are in a fixed order, so flags lists the set names in that order,
    // whatever order the tools were used in.
    const std::pair<const char*, bool EditorViewController::*> flags[] = {
        {"move", &EditorViewController::didUseMove},
        {"shrink", &EditorViewController::didUseShrink},
        {"grow", &EditorViewController::didUseGrow},
        {"head", &EditorViewController::didUseHead},
        {"nose", &EditorViewController::didUseNose},
        {"eye", &EditorViewController::didUseEye},
        {"neck", &EditorViewController::didUseNeck},
        {"lips", &EditorViewController::didUseLips},
        {"tall", &EditorViewController::didUseTall},
        {"slim", &EditorViewController::didUseSlim},
        {"breast", &EditorViewController::didUseBreast},
        {"waist", &EditorViewController::didUseWaist},
        {"hips", &EditorViewController::didUseHips},
        {"brightness", &EditorViewController::didUseBrightness},
        {"contrast", &EditorViewController::didUseConstrast},
        {"saturation", &EditorViewController::didUseSaturation},
        {"shadows", &EditorViewController::didUseShadows},
        {"highlights", &EditorViewController::didUseHeighlights},
    };
    for (const auto& [name, flag] : flags) {
        if ((*editor).*flag) s.flags.push_back(name);
    }
    return s;
}

// Sets only what a newly opened group changes: local mode, one entry in each history at index 0,
// and tool and bar set to the group. Retouch and any other group keep render none, and the tints,
// changes and Save keep their defaults.
EditorState EditorTest::openedState(ToolType group) const {
    EditorState s;
    s.mode = HistoryMode::local;
    s.globalCount = 1;
    s.localCount = 1;
    s.tool = group;
    s.bar = group;
    switch (group) {
        case ToolType::manual:
            s.render = CanvasRenderType::move;
            break;
        case ToolType::face:
            s.render = CanvasRenderType::head;
            break;
        case ToolType::body:
            s.render = CanvasRenderType::tall;
            break;
        case ToolType::adjust:
            s.render = CanvasRenderType::brightness;
            break;
        default:
            break;
    }
    return s;
}

// localIndex is localCount − 1, so it is -1 before any session and 0 after one. Save shows once
// the index passes the photo, and a tint is 1 where its button has somewhere to go, else 0.3. For
// count 3 at index 1, undo, compare and redo are all 1; at index 2, redo drops to 0.3.
EditorState EditorTest::idleState(std::size_t count, std::int64_t index, ToolType group) {
    EditorState s;
    s.globalCount = count;
    s.globalIndex = index;
    s.localCount = group == ToolType::none ? 0 : 1;
    s.localIndex = std::int64_t(s.localCount) - 1;
    s.tool = group;
    s.saveItem = index > 0;
    s.undoTint = s.compareTint = index > 0 ? 1 : 0.3;
    s.redoTint = index + 1 < std::int64_t(count) ? 1 : 0.3;
    return s;
}

// Any group other than manual, face, body and retouch, none included, gets the adjust bar.
GroupToolbar& EditorTest::barOf(ToolType group) const {
    switch (group) {
        case ToolType::manual:
            return *editor->manualToolbar;
        case ToolType::face:
            return *editor->faceToolbar;
        case ToolType::body:
            return *editor->bodyToolbar;
        case ToolType::retouch:
            return *editor->retouchToolbar;
        default:
            return *editor->adjustToolbar;
    }
}

// Retouch and none fall to the default, home_adjust.
const char* EditorTest::openEvent(ToolType group) {
    switch (group) {
        case ToolType::manual:
            return "home_manual";
        case ToolType::face:
            return "home_face";
        case ToolType::body:
            return "home_body";
        default:
            return "home_adjust";
    }
}

// ---- Fingers ----

cg::Point EditorTest::centreOf(const ui::View& view) {
    // Converting to nullptr gives window coordinates, where the fingers touch.
    const cg::Rect frame = view.convertTo(view.bounds(), nullptr);
    return {frame.midX(), frame.midY()};
}

void EditorTest::tap(const ui::View& view, std::int64_t finger) {
    fingers->tap(centreOf(view), finger);
}

void EditorTest::tapMainBar(std::size_t index) {
    // Section 0, item index. If no cell is made, ASSERT_TRUE records a fatal failure and returns
    // from this helper only.
    const auto cell = editor->toolbar->collectionView->cellForItem({0, index});
    ASSERT_TRUE(cell) << "no main-bar cell " << index;
    tap(*cell);
}

void EditorTest::openGroup(ToolType group) {
    // The main bar's cells are in this order. A group outside it, such as retouch, taps nothing
    // but still settles.
    const ToolType order[] = {ToolType::manual, ToolType::face, ToolType::body, ToolType::adjust};
    for (std::size_t i = 0; i < 4; ++i) {
        if (order[i] == group) tapMainBar(i);
    }
    settle();
}

void EditorTest::tapTool(GroupToolbar& bar, std::size_t index) {
    const auto cell = bar.collectionView->cellForItem({0, index});
    ASSERT_TRUE(cell) << "no tool cell " << index;
    tap(*cell);
}

void EditorTest::tapApply(GroupToolbar& bar) {
    tap(*bar.applyButton);
    // Apply converts its picture off the main thread, then finishes.
    harness.finishBackgroundWork();
}
void EditorTest::tapCancel(GroupToolbar& bar) {
    tap(*bar.cancelButton);
}

cg::Point EditorTest::pointFor(const DoubleSlider& slider, float value) {
    return sliderPoint(slider, value);
}

cg::Point EditorTest::pointFor(const ui::Slider& slider, float value) {
    const cg::Rect b = slider.bounds();
    // t is the value's share of the range. For a 200-point-wide slider over 0–2 with a 30-point
    // thumb, value 1 gives t 0.5, travel 170 and x = minX + 15 + 85 = minX + 100.
    const double t =
        (double(value) - slider.minimumValue()) / (double(slider.maximumValue()) - slider.minimumValue());
    const double travel = b.width() - ui::Slider::thumbDiameter;
    // The thumb's centre runs from half a thumb inside the left edge to half a thumb inside the
    // right, at mid height, and is then converted to window points.
    return slider.convertTo(cg::Point{b.minX() + ui::Slider::thumbDiameter / 2 + travel * t, b.midY()},
                            nullptr);
}

void EditorTest::drag(DoubleSlider& slider, float value, bool hold, std::int64_t finger) {
    // The press lands where the thumb now stands for the slider's current value, so the gesture
    // starts on the thumb.
    fingers->down(pointFor(slider, slider.value), finger);
    moveTo(slider, value, finger);
    if (!hold) fingers->up(finger);
}

void EditorTest::moveTo(DoubleSlider& slider, float value, std::int64_t finger) {
    fingers->move(pointFor(slider, value), finger);
}

void EditorTest::drag(ui::Slider& slider, float value, bool hold, std::int64_t finger) {
    fingers->down(pointFor(slider, slider.value()), finger);
    fingers->move(pointFor(slider, value), finger);
    if (!hold) fingers->up(finger);
}

void EditorTest::stroke(std::int64_t finger) {
    const cg::Point middle = centreOf(canvas());
    // Drags from the canvas centre to 30 points right and 20 points down, in window points.
    fingers->drag(middle, {middle.x + 30, middle.y + 20}, 4, finger);
}

// ---- What happened ----

std::size_t EditorTest::selectionHaptics() const {
    // Only selection feedback counts; other kinds that were played are skipped.
    std::size_t count = 0;
    for (const auto& played : haptics.played()) {
        if (played.kind == ui::FeedbackGenerator::Kind::selection) ++count;
    }
    return count;
}

std::vector<std::string> EditorTest::modeLines() const {
    std::vector<std::string> lines;
    for (const auto& line : harness.lines()) {
        // rfind from position 0 can match only at the start, so this is a starts-with test.
        if (line.rfind("model.historyMode =", 0) == 0) lines.push_back(line);
    }
    return lines;
}

void EditorTest::clearRecords() {
    harness.clearLines();
    haptics.clear();
    // adProvider must exist, so this runs only after makeEditor.
    adProvider->requests.clear();
}

void EditorTest::finishGpu() {
    // An empty command buffer on the canvas's own queue, committed after the work before it. Once
    // it completes, runUntilIdle runs the pending main-loop work.
    auto commandBuffer = canvas().context->commandQueue->makeCommandBuffer();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    harness.runUntilIdle();
}

std::shared_ptr<CanvasView> EditorTest::referenceCanvas(std::shared_ptr<ui::Image> image) {
    // The editor canvas's frame in its superview, reused in a bare window so both canvases render
    // at one size.
    const cg::Rect frame = canvas().frame();
    auto reference = CanvasView::make();
    auto host = std::make_shared<ui::Window>(cg::Rect{{0, 0}, screenSize});
    host->addSubview(reference);
    reference->setFrame(frame);
    // Layout runs before the image is set, so the canvas has its size when it loads the image.
    reference->layoutIfNeeded();
    reference->setRelevantImage(std::move(image));
    reference->reloadRelevantImage();
    // The host window is kept until the fixture is destroyed, which keeps the reference canvas in
    // a window.
    referenceWindows_.push_back(host);
    return reference;
}

std::shared_ptr<ui::Image> EditorTest::commitOf(CanvasView& canvas) {
    // A delegate that only keeps the committed image; every other callback does nothing.
    struct Catcher : CanvasViewDelegate {
        std::shared_ptr<ui::Image> image;
        void canvasViewDidCommit(std::shared_ptr<ui::Image> committed) override {
            image = std::move(committed);
        }
        void canvasViewDidEndMove() override {}
        void canvasViewDidEndShrink() override {}
        void canvasViewDidEndGrow() override {}
        void canvasViewWillEditFaceControl() override {}
        void canvasViewWillEditBodyControl() override {}
    };
    const auto catcher = std::make_shared<Catcher>();
    // The canvas's own delegate is swapped out for the commit and put back after it, so that
    // delegate gets no commit callback from here.
    const auto previous = canvas.delegate;
    canvas.delegate = catcher;
    canvas.commitChanges(true);
    canvas.delegate = previous;
    // Null if the commit did not call back before commitChanges returned.
    return catcher->image;
}

}  // namespace qmtest
