// The real editor in a phone-sized window, headless on the virtual clock at a
// phone's scale, with fingers to drive it: what the programs that time or
// weigh a user's flow through the editor stand on.
#pragma once

#include <memory>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "Quillmoren/Editor/HistoryProvider.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace qmbench {

class HeadlessEditor {
public:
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

    // Waits until the canvas's GPU has done all it was given.
    void finishGpu() {
        auto last = editor->canvasView->context->commandQueue->makeCommandBuffer();
        last->commit();
        last->waitUntilCompleted();
    }

    qmtest::Harness harness;
    std::shared_ptr<quillmoren::EventProvider> events = std::make_shared<quillmoren::EventProvider>();
    std::shared_ptr<quillmoren::HistoryProvider> global = std::make_shared<quillmoren::HistoryProvider>();
    std::shared_ptr<quillmoren::HistoryProvider> local = std::make_shared<quillmoren::HistoryProvider>();
    std::shared_ptr<quillmoren::EditorViewModel> model;
    std::shared_ptr<quillmoren::EditorViewController> editor;
    std::shared_ptr<ui::Window> window =
        std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    qmtest::TouchInjector fingers{*window};
};

}  // namespace qmbench
