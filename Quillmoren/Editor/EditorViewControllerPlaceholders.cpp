// The editor's answer to the bars of the groups it never opens.
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/EditorViewController.h"

namespace quillmoren {

// The render type is cleared before the canvas updates its controls and scroll state, the same
// order closeRetouchSession, finishApplying and discardSession follow; the bar passed in is the
// one hideSubtoolbar slides out and then removes.
void EditorViewController::closePlaceholderBar(const std::shared_ptr<ui::View>& bar) {
    hideSubtoolbar(bar);
    canvasView->renderType = CanvasRenderType::none;
    canvasView->updateControlsVisibility();
    canvasView->updateScrollState();
}

// Each of these eight forwards its own bar, so the bar that slides out is the one whose button was
// tapped.
void EditorViewController::filtersToolbarDidTapCancel(const std::shared_ptr<FiltersToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}
void EditorViewController::filtersToolbarDidTapApply(const std::shared_ptr<FiltersToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}
void EditorViewController::formsToolbarDidTapCancel(const std::shared_ptr<FormsToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}
void EditorViewController::formsToolbarDidTapApply(const std::shared_ptr<FormsToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}
void EditorViewController::backgroundToolbarDidTapCancel(const std::shared_ptr<BackgroundToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}
void EditorViewController::backgroundToolbarDidTapApply(const std::shared_ptr<BackgroundToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}
void EditorViewController::textToolbarDidTapCancel(const std::shared_ptr<TextToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}
void EditorViewController::textToolbarDidTapApply(const std::shared_ptr<TextToolbar>& toolbar) {
    closePlaceholderBar(toolbar);
}

}  // namespace quillmoren
