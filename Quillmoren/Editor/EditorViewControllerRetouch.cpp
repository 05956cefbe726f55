// The retouch session: the retouch canvas takes over from the Metal canvas,
// its own command list serves undo, redo and compare, and Apply adds its
// result to the global history as one entry.
#include <string>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/OpacityPopupView.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "Quillmoren/Editor/WidthPopupView.h"
#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"
#include "platform/ui/Button.h"
#include "platform/ui/FeedbackGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace quillmoren {

namespace {

// Popups grow in and shrink out in 0.15 s, as long as one step of a bar slide.
constexpr double popupDuration = 0.15;
constexpr double popupHiddenScale = 0.1;
// The brush reaches the canvas at two thirds of the slider's width.
constexpr double widthToLine = 1.5;

// Only the three retouch tools have a render mode; any other type stops the program, including
// none, which retouchToolbarDidSelectItem passes for a null item.
RetouchRenderMode renderModeOf(ToolType type) {
    switch (type) {
        case ToolType::spotHeal:
            return RetouchRenderMode::spotHeal;
        case ToolType::smooth:
            return RetouchRenderMode::smooth;
        case ToolType::whiten:
            return RetouchRenderMode::whiten;
        default:
            ns::fatalError();
    }
}

// Used both ways: into the retouch canvas when the session opens, and back to the Metal canvas
// after Cancel or Apply, so the photo stays zoomed and scrolled where it was.
void copyZoomAndOffset(const ui::ScrollView& from, ui::ScrollView& to) {
    // The zoom first: it moves the offset, which is then set as it was.
    to.setZoomScale(from.zoomScale());
    to.setContentOffset(from.contentOffset());
}

// A new generator is made for each haptic.
void playSelectionHaptic() {
    ui::SelectionFeedbackGenerator().selectionChanged();
}

}  // namespace

// ---- Opening and closing ----

void EditorViewController::openRetouchSession() {
    // Erase fades in over 0.3 s while the retouch canvas takes the model's current image, which
    // openToolGroup has already seeded from the global history. Spot heal is set as the starting
    // mode here, whatever the bar's first item set earlier.
    ui::View::animate(fadeDuration, [&] { eraseButton->setAlpha(1); });
    retouchCanvasView->setInputImage(model->currentImage());
    copyZoomAndOffset(*canvasView->scrollView, *retouchCanvasView->scrollView);
    retouchCanvasView->renderMode = RetouchRenderMode::spotHeal;
    retouchCanvasView->setHidden(false);
}

// Shared by Cancel and Apply. The history mode is left to the caller. The current tool type is
// cleared, so the retouch group leaves no type behind.
void EditorViewController::closeRetouchSession() {
    canvasView->setHidden(false);
    canvasView->renderType = CanvasRenderType::none;
    canvasView->updateControlsVisibility();
    canvasView->updateScrollState();
    retouchCanvasView->setHidden(true);
    retouchCanvasView->renderMode = RetouchRenderMode::none;
    hideSubtoolbar(retouchToolbar);
    ui::View::animate(fadeDuration, [&] { eraseButton->setAlpha(0); });
    currentToolType = ToolType::none;
}

// Cancel adds nothing to the global history: the command list is simply left behind. updateUI runs
// once before the switch back to global mode and once after it.
void EditorViewController::retouchToolbarDidTapCancel(const std::shared_ptr<RetouchToolbar>&) {
    closeRetouchSession();
    updateUI();
    model->setHistoryMode(HistoryMode::global);
    updateUI();
    copyZoomAndOffset(*retouchCanvasView->scrollView, *canvasView->scrollView);
}

void EditorViewController::retouchToolbarDidTapApply(const std::shared_ptr<RetouchToolbar>&) {
    closeRetouchSession();
    model->setHistoryMode(HistoryMode::global);
    updateUI();
    const RetouchImageView& commands = *retouchCanvasView->imageView;
    // A current index of -1 means every stroke was undone. For example, with three strokes all
    // undone, nothing is added and the canvas is not reloaded.
    if (commands.currentCommandIndex >= 0 && commands.outputImage) {
        model->globalHistoryProvider->add(commands.outputImage);
        reloadCanvas(commands.outputImage);
        updateUI();
    }
    copyZoomAndOffset(*retouchCanvasView->scrollView, *canvasView->scrollView);
}

// ---- Tools and brush values ----

void EditorViewController::retouchToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) {
    // A null item becomes none, which renderModeOf rejects.
    const ToolType type = item ? item->type : ToolType::none;
    retouchCanvasView->renderMode = renderModeOf(type);
    updateRetouchBrush(type);
}

void EditorViewController::updateRetouchBrush(ToolType type) {
    std::shared_ptr<SingleSlider> width, opacity;
    switch (type) {
        case ToolType::spotHeal:
            width = retouchToolbar->spotSliderWidth;
            opacity = retouchToolbar->spotSliderOpacity;
            break;
        case ToolType::smooth:
            width = retouchToolbar->smoothSliderWidth;
            opacity = retouchToolbar->smoothSliderOpacity;
            break;
        case ToolType::whiten:
            width = retouchToolbar->whitenSliderWidth;
            opacity = retouchToolbar->whitenSliderOpacity;
            break;
        default:
            ns::fatalError();
    }
    // For example, a width slider at 30 gives a line of 20. The local width is set to the same
    // value, and opacity passes through unchanged.
    const double line = double(width->value()) / widthToLine;
    retouchCanvasView->lineWidth = line;
    retouchCanvasView->localLineWidth = line;
    retouchCanvasView->updatePathLineWidth();
    retouchCanvasView->lineOpacity = double(opacity->value());
}

// ---- The popups ----

void EditorViewController::showPopup(ui::View& popup) {
    // The hidden state is set at once, before the animation starts. A popup shown while it is
    // still fading out therefore restarts from a tenth of its size.
    popup.setAlpha(0);
    popup.setTransform(cg::AffineTransform::makeScale(popupHiddenScale, popupHiddenScale));
    ui::View::animate(popupDuration, [&] {
        popup.setAlpha(1);
        popup.setTransform(cg::AffineTransform::identity());
    });
}

void EditorViewController::hidePopup(ui::View& popup) {
    ui::View::animate(popupDuration, [&] {
        popup.setAlpha(0);
        popup.setTransform(cg::AffineTransform::makeScale(popupHiddenScale, popupHiddenScale));
    });
}

void EditorViewController::showWidth(double value) {
    // The number shown is the value cut to a whole one, not rounded.
    widthPopupView->titleLabel->setText(std::to_string(static_cast<long long>(value)));
    widthPopupView->width = value;
    widthPopupView->layoutGradientLayer();
}

void EditorViewController::showOpacity(double value) {
    // The value is cut toward zero, the same as for width: 45.7 shows "45%".
    opacityPopupView->titleLabel->setText(std::to_string(static_cast<long long>(value)) + "%");
    opacityPopupView->opacity = value;
    opacityPopupView->layoutGradientLayer();
}

void EditorViewController::retouchToolbarWidthEditingDidBegin(double value) {
    showWidth(value);
    showPopup(*widthPopupView);
}

void EditorViewController::retouchToolbarWidthValueChanged(double value) {
    showWidth(value);
}

// The brush on the canvas changes only when the slider is let go. While the finger moves, the
// value-changed calls update just the popup.
void EditorViewController::retouchToolbarWidthEditingDidEnd(ToolType type) {
    updateRetouchBrush(type);
    hidePopup(*widthPopupView);
}

void EditorViewController::retouchToolbarOpacityEditingDidBegin(double value) {
    showOpacity(value);
    showPopup(*opacityPopupView);
}

void EditorViewController::retouchToolbarOpacityValueChanged(double value) {
    showOpacity(value);
}

void EditorViewController::retouchToolbarOpacityEditingDidEnd(ToolType type) {
    updateRetouchBrush(type);
    hidePopup(*opacityPopupView);
}

// ---- Erase ----

void EditorViewController::didTapEraseButton(ui::Control& sender) {
    toggleEraseMode(static_cast<ui::Button&>(sender));
}

// Going back from erase mode stops at the first selected item. If that item is not a retouch tool,
// or if no item is selected, the canvas stays in erase mode.
void EditorViewController::toggleEraseMode(ui::Button& sender) {
    sender.setSelected(!sender.isSelected());
    if (sender.isSelected()) {
        ns::print("Erase mode activated");
        retouchCanvasView->renderMode = RetouchRenderMode::erase;
    } else {
        ns::print("Erase mode deactivated");
        // Back to the tool the bar shows chosen, if it is a retouch tool.
        for (const auto& item : retouchToolbar->items) {
            if (!item->selected) continue;
            if (item->type == ToolType::spotHeal || item->type == ToolType::smooth ||
                item->type == ToolType::whiten) {
                retouchCanvasView->renderMode = renderModeOf(item->type);
            }
            break;
        }
    }
    updateEraseButtonBorder();
}

// ---- Undo, redo and compare on the command list ----

void EditorViewController::stepRetouchCommands(int step) {
    RetouchImageView& commands = *retouchCanvasView->imageView;
    // Valid indices run from -1, meaning no command applied, to size - 1. With 3 commands at index
    // 2, redo gives 3 and is ignored; undo from -1 gives -2 and is also ignored.
    const std::int64_t target = commands.currentCommandIndex + step;
    if (target >= -1 && target < std::int64_t(commands.commands.size())) {
        commands.currentCommandIndex = target;
        commands.redrawCommands();
        commands.updateOutputImage();
        commands.updateHistoryButtons();
    }
    // The haptic plays even when the step was out of range and nothing changed.
    playSelectionHaptic();
}

void EditorViewController::setRetouchDisplayMode(RetouchDisplayMode mode) {
    retouchCanvasView->setDisplayMode(mode);
    playSelectionHaptic();
}

// ---- The retouch canvas's reports ----

void EditorViewController::setUndoButtonEnabled(bool enabled) {
    // Only the tint changes, to white or white at 0.2 alpha; undo, redo and compare stay enabled
    // and still take taps.
    undoButton->setTintColor(retouchTint(enabled));
}
void EditorViewController::setRedoButtonEnabled(bool enabled) {
    redoButton->setTintColor(retouchTint(enabled));
}
void EditorViewController::setRecoverButtonEnabled(bool enabled) {
    recoverButton->setTintColor(retouchTint(enabled));
}
// Unlike the three tint reports, erase is truly enabled or disabled.
void EditorViewController::setEraseButtonEnabled(bool enabled) {
    eraseButton->setEnabled(enabled);
}
void EditorViewController::retouchCanvasViewDidScroll() {}
void EditorViewController::retouchCanvasViewDidZoom() {}

ui::Color EditorViewController::retouchTint(bool enabled) {
    return enabled ? ui::Color::white() : ui::Color::white(1, retouchDimmedAlpha);
}

}  // namespace quillmoren
