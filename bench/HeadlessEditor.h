// The real editor in a phone-sized window, headless on the virtual clock at a
// phone's scale, with fingers to drive it: what the programs that time or
// weigh a user's flow through the editor stand on. Each step checks that it
// happened and ends the program loudly, naming the step, when it did not: a
// figure for a flow that did not run means nothing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "Quillmoren/Editor/GroupToolbar.h"
#include "Quillmoren/Editor/HistoryProvider.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace qmbench {

class HeadlessEditor {
public:
    // Ends the program, naming the step that did not happen.
    [[noreturn]] static void fail(const char* step) {
        std::fprintf(stderr, "\nstep did not happen: %s\n", step);
        std::exit(2);
    }

    // Opens the editor on `picture`, the global history's first entry.
    void show(std::shared_ptr<ui::Image> picture) {
        using namespace quillmoren;
        ui::Screen::main().setScale(3);
        sdk::AppServices::configure();
        global->add(std::move(picture));
        model = std::make_shared<EditorViewModel>(HistoryMode::global, global, local, events,
                                                  std::make_shared<AdProvider>());
        editor = std::make_shared<EditorViewController>(model, std::make_shared<EditorViewWireframe>(nullptr));
        window->setRootViewController(editor);
        window->makeKeyAndVisible();
    }

    // Where a finger stands to set `slider` to `value`, in the window.
    static cg::Point sliderPoint(const quillmoren::DoubleSlider& slider, float value) {
        const cg::Rect b = slider.bounds();
        const double t = (double(value) - slider.minimumValue) / (double(slider.maximumValue) - slider.minimumValue);
        return slider.convertTo(cg::Point{b.width() * t, b.midY()}, nullptr);
    }
    // The middle of `view`, in the window.
    static cg::Point middleOf(const ui::View& view) {
        const cg::Rect b = view.bounds();
        return view.convertTo(cg::Point{b.midX(), b.midY()}, nullptr);
    }
    // The canvas's bounds, in the window.
    cg::Rect canvasFrame() const {
        return editor->canvasView->convertTo(editor->canvasView->bounds(), nullptr);
    }

    // Waits until the canvas's GPU has done all it was given.
    void finishGpu() {
        auto last = editor->canvasView->context->commandQueue->makeCommandBuffer();
        last->commit();
        last->waitUntilCompleted();
    }

    // Lets the background and the GPU finish, then slides and fades end.
    void settle() {
        harness.finishBackgroundWork();
        finishGpu();
        harness.finishBackgroundWork();
        harness.advance(1);
        finishGpu();
        harness.finishBackgroundWork();
        harness.clearLines();
    }

    // Opens the main bar's group `index` (0 manual, 1 face, 2 body, 3 adjust).
    void openGroup(std::size_t index) {
        using quillmoren::ToolType;
        const ToolType groups[] = {ToolType::manual, ToolType::face, ToolType::body, ToolType::adjust};
        tapCell(*editor->toolbar->collectionView, index, "the main bar shows the group's cell");
        if (editor->currentToolType != groups[index]) fail("the tool group opens");
    }
    // Chooses the tool of cell `index` on the open group's bar.
    void chooseTool(quillmoren::GroupToolbar& bar, std::size_t index) {
        tapCell(*bar.collectionView, index, "the group's bar shows the tool's cell");
        if (bar.collectionView->indexPathsForSelectedItems() != std::vector<ui::IndexPath>{{0, index}})
            fail("the tool is chosen");
    }

    // One touch event of finger 0, delivered at once.
    void touch(ui::Touch::Phase phase, cg::Point location) { window->handleTouches({{0, phase, location}}); }

    // A finger takes `slider` from where it stands to `value` and holds it
    // there; finishLocalStep lifts it.
    void holdSlider(quillmoren::DoubleSlider& slider, float value) {
        fingers.down(sliderPoint(slider, slider.value));
        fingers.move(sliderPoint(slider, (slider.value + value) / 2));
        fingers.move(sliderPoint(slider, value));
        finishGpu();
        harness.runUntilIdle();
    }
    // A finger draws a move-brush stroke over the canvas and holds it at its
    // end; finishLocalStep lifts it. `place` (0 to 1) moves it across.
    void holdStroke(double place) {
        if (editor->canvasView->renderType != quillmoren::CanvasRenderType::move) fail("the move brush is chosen");
        const cg::Rect r = canvasFrame();
        const cg::Point from{r.minX() + r.width() * (0.2 + 0.5 * place), r.minY() + r.height() * 0.3};
        fingers.down(from);
        for (int i = 1; i <= 4; ++i) {
            fingers.move({from.x + 10 * i, from.y + 15 * i});
            // A display frame draws the steps taken.
            harness.advance(1.0 / 60);
        }
        finishGpu();
        harness.runUntilIdle();
    }
    // The steps below end with a touch that `finish` delivers: it gets the
    // touch and a test of whether the touch's work is done, delivers the
    // touch and runs the app until the test holds (settleUntil, or a timed
    // loop). Each step then checks what it did.

    // Runs the app until `done` holds, then settles.
    void settleUntil(const std::function<bool()>& done, const char* step) {
        for (int i = 0; i < 100 && !done(); ++i) {
            harness.finishBackgroundWork();
            harness.advance(0.1);
        }
        if (!done()) fail(step);
        settle();
    }

    // Lifts the held finger; the release or the stroke adds one local step.
    template <class Finish>
    void finishLocalStep(Finish&& finish) {
        const std::size_t before = local->history.size();
        finish([&] { touch(ui::Touch::Phase::ended, fingers.location()); }, [] { return true; });
        if (local->history.size() != before + 1) fail("the release or the stroke adds a step");
    }

    // Taps Apply of the open group; the session's result becomes the global
    // current entry once the editor takes input again.
    template <class Finish>
    void apply(quillmoren::GroupToolbar& bar, Finish&& finish) {
        const auto result = local->history.empty() ? nullptr : local->history[std::size_t(local->currentIndex)].image;
        tapWith(*bar.applyButton, finish, [&] { return !editor->applying; });
        if (editor->applying || model->currentImage() != result) fail("Apply keeps the session's result");
    }

    // One step of undo (or redo) on the global history.
    template <class Finish>
    void step(bool undo, Finish&& finish) {
        const std::int64_t index = global->currentIndex;
        // The step's picture is converted off the main thread, then shown.
        tapWith(undo ? *editor->undoButton : *editor->redoButton, finish,
                [&] { return editor->canvasView->relevantImage() == model->currentImage(); });
        if (global->currentIndex != index + (undo ? -1 : 1)) fail(undo ? "undo steps back" : "redo steps on");
        if (editor->canvasView->relevantImage() != model->currentImage()) fail("the canvas shows the step's image");
    }

    // The export screen over the editor, as its Save item opens it.
    std::shared_ptr<quillmoren::ExportViewController> presentExport() {
        using namespace quillmoren;
        auto exportScreen = std::make_shared<ExportViewController>(
            std::make_shared<ExportViewModel>(global, events, std::make_shared<AdProvider>()),
            std::make_shared<ExportViewWireframe>(nullptr));
        auto navigation = std::make_shared<ui::NavigationController>(exportScreen);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        editor->present(navigation, false);
        settle();
        return exportScreen;
    }
    // Taps the export screen's Save until its alert is up; one file was
    // written, which is removed (its size returned), and the export screen goes.
    template <class Finish>
    std::size_t save(Finish&& finish) {
        const auto exportScreen = presentExport();
        tapWith(*exportScreen->saveButton, finish, [&] {
            return std::dynamic_pointer_cast<ui::AlertController>(exportScreen->presentedViewController()) != nullptr;
        });
        if (!std::dynamic_pointer_cast<ui::AlertController>(exportScreen->presentedViewController()))
            fail("Save shows its alert");
        std::size_t bytes = 0, files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(pictures.albumPath())) {
            bytes = std::filesystem::file_size(entry.path());
            std::filesystem::remove(entry.path());
            ++files;
        }
        if (files != 1 || bytes == 0) fail("Save writes one file");
        editor->dismiss(false);
        settle();
        return bytes;
    }

    qmtest::Harness harness;
    qmtest::TemporaryPictures pictures;
    std::shared_ptr<quillmoren::EventProvider> events = std::make_shared<quillmoren::EventProvider>();
    std::shared_ptr<quillmoren::HistoryProvider> global = std::make_shared<quillmoren::HistoryProvider>();
    std::shared_ptr<quillmoren::HistoryProvider> local = std::make_shared<quillmoren::HistoryProvider>();
    std::shared_ptr<quillmoren::EditorViewModel> model;
    std::shared_ptr<quillmoren::EditorViewController> editor;
    std::shared_ptr<ui::Window> window =
        std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    qmtest::TouchInjector fingers{*window};

private:
    void tapCell(const ui::CollectionView& cells, std::size_t index, const char* step) {
        const auto cell = cells.cellForItem({0, index});
        if (!cell) fail(step);
        fingers.tap(*cell);
        settle();
    }
    // Puts a finger down on `view`; `finish` lifts it.
    template <class Finish>
    void tapWith(const ui::View& view, Finish&& finish, const std::function<bool()>& done) {
        const cg::Point middle = middleOf(view);
        touch(ui::Touch::Phase::began, middle);
        finish([&] { touch(ui::Touch::Phase::ended, middle); }, done);
    }
};

}  // namespace qmbench
