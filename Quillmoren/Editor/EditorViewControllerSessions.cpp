// Opening a tool group, and the Apply and Cancel of the four slider and
// brush groups.
#include <vector>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/GradientView.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout/LayoutConstraint.h"
#include "platform/ui/Window.h"

namespace quillmoren {

// What sets a slider or brush group apart in its session: its bar, how its
// sliders go back to rest, its opening event, its usage flags with the event
// each logs at Apply, and whether undo and redo hide while it is open.
struct EditorViewController::SliderGroup {
    struct Usage {
        bool EditorViewController::*flag;
        void (EventProvider::*event)();
    };

    ToolType type;
    std::shared_ptr<GroupToolbar> (*bar)(const EditorViewController& editor);
    void (*resetSliders)(EditorViewController& editor);
    void (EventProvider::*openEvent)();
    std::vector<Usage> usage;
    bool hidesUndoAndRedo;
};

const EditorViewController::SliderGroup* EditorViewController::sliderGroup(ToolType type) const {
    using E = EditorViewController;
    using P = EventProvider;
    static const SliderGroup groups[] = {
        {ToolType::manual,
         [](const E& e) -> std::shared_ptr<GroupToolbar> { return e.manualToolbar; },
         [](E& e) { e.resetBrushSizes(false); },
         &P::logHomeManual,
         {{&E::didUseMove, &P::logManualMove},
          {&E::didUseShrink, &P::logManualShrink},
          {&E::didUseGrow, &P::logManualGrow}},
         false},
        {ToolType::face,
         [](const E& e) -> std::shared_ptr<GroupToolbar> { return e.faceToolbar; },
         [](E& e) { e.resetFaceSliders(); },
         &P::logHomeFace,
         {{&E::didUseHead, &P::logFaceHead},
          {&E::didUseNose, &P::logBodyNose},
          {&E::didUseEye, &P::logFaceEye},
          {&E::didUseNeck, &P::logFaceNeck},
          {&E::didUseLips, &P::logFaceLips}},
         false},
        {ToolType::body,
         [](const E& e) -> std::shared_ptr<GroupToolbar> { return e.bodyToolbar; },
         [](E& e) { e.resetBodySliders(); },
         &P::logHomeBody,
         {{&E::didUseTall, &P::logBodyTall},
          {&E::didUseSlim, &P::logBodySlim},
          {&E::didUseBreast, &P::logBodyBreast},
          {&E::didUseWaist, &P::logBodyWaist},
          {&E::didUseHips, &P::logBodyHips}},
         false},
        {ToolType::adjust,
         [](const E& e) -> std::shared_ptr<GroupToolbar> { return e.adjustToolbar; },
         [](E& e) { e.resetAdjustSliders(); },
         &P::logHomeAdjust,
         {{&E::didUseBrightness, &P::logAdjustBrightness},
          {&E::didUseConstrast, &P::logAdjustContrast},
          {&E::didUseSaturation, &P::logAdjustSaturation},
          {&E::didUseShadows, &P::logAdjustBrightness},
          {&E::didUseHeighlights, &P::logAdjustBrightness}},
         true},
    };
    for (const SliderGroup& group : groups) {
        if (group.type == type) return &group;
    }
    return nullptr;
}

void EditorViewController::resetGroupSliders(const SliderGroup& group) {
    group.resetSliders(*this);
}

void EditorViewController::resetSessionSlidersAfterReload() {
    // An interstitial closed over a face, body or adjust session: the canvas
    // now holds the last step, so the sliders start again from rest rather
    // than apply it twice. Brush sizes are no steps and stay.
    if (model->historyMode() != HistoryMode::local) return;
    const SliderGroup* group = sliderGroup(currentToolType);
    if (group && group->type != ToolType::manual) resetGroupSliders(*group);
}

void EditorViewController::resetUsageFlags() {
    for (bool* flag :
         {&didUseMove, &didUseShrink, &didUseGrow, &didUseHead, &didUseNose, &didUseEye, &didUseNeck,
          &didUseLips, &didUseTall, &didUseSlim, &didUseBreast, &didUseWaist, &didUseHips, &didUseBrightness,
          &didUseConstrast, &didUseSaturation, &didUseShadows, &didUseHeighlights}) {
        *flag = false;
    }
}

// ---- Opening ----

void EditorViewController::openToolGroup(const std::shared_ptr<ToolbarItem>& item) {
    if (!item) return;
    const SliderGroup* group = sliderGroup(item->type);
    const bool retouch = item->type == ToolType::retouch;
    if (!group && !retouch) return;

    model->setHistoryMode(HistoryMode::local);
    model->resetLocalHistory();
    updateUI();
    const std::shared_ptr<GroupToolbar> bar = retouch ? retouchToolbar : group->bar(*this);
    if (group && group->hidesUndoAndRedo) fadeUndoAndRedo(0);

    // The first tool is chosen as a tap would choose it, before the bar is
    // on screen; a face, body or adjust bar may ask for an interstitial here.
    const auto target = ns::sharedSelf(this);
    switch (item->type) {
        case ToolType::manual:
            manualToolbar->delegate = target;
            break;
        case ToolType::face:
            faceToolbar->delegate = target;
            break;
        case ToolType::body:
            bodyToolbar->delegate = target;
            break;
        case ToolType::adjust:
            adjustToolbar->delegate = target;
            break;
        default:
            retouchToolbar->delegate = target;
            break;
    }
    const ui::IndexPath first{0, 0};
    bar->collectionView->selectItem(first, true);
    if (const auto barAsDelegate = bar->collectionView->delegate()) {
        barAsDelegate->didSelectItemAt(*bar->collectionView, first);
    }

    // Below the screen, with the buttons and the shade to ride on its top.
    const auto root = view();
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(bar);
    constraintToBottomForSubtoolbar =
        bar->bottomAnchor().constraint(root->bottomAnchor(), bar->intrinsicContentSize().height);
    ui::LayoutConstraint::activate({
        bar->leadingAnchor().constraint(root->leadingAnchor()),
        bar->trailingAnchor().constraint(root->trailingAnchor()),
        constraintToBottomForSubtoolbar,
    });
    ui::LayoutConstraint::deactivate(ridingOnSubtoolbar());
    constraintToSubtoolbarForUndoButton = undoButton->bottomAnchor().constraint(bar->topAnchor(), -8);
    constraintToSubtoolbarForRedoButton = redoButton->bottomAnchor().constraint(bar->topAnchor(), -8);
    constraintToSubtoolbarForEraseButton = eraseButton->bottomAnchor().constraint(bar->topAnchor(), -8);
    constraintToSubtoolbarForRecoverButton = recoverButton->bottomAnchor().constraint(bar->topAnchor());
    constraintToSubtoolbarForGradientView = gradientView->bottomAnchor().constraint(bar->topAnchor());
    root->setNeedsLayout();
    root->layoutIfNeeded();

    showSubtoolbar();
    if (retouch) {
        openRetouchSession();  // no event for this group
    } else if (model->eventProvider) {
        (*model->eventProvider.*group->openEvent)();
    }
    currentToolType = item->type;
}

// ---- Apply ----

void EditorViewController::applySession(const SliderGroup& group) {
    if (applying) return;
    // Converting a large picture for the canvas takes a while: it runs on a
    // worker, and Apply's steps run in their order once it is done. Until
    // then nothing that would change the session takes a tap.
    applying = std::make_unique<ui::BusyIndicator>(
        view(), std::vector<std::shared_ptr<ui::View>>{group.bar(*this), canvasView, undoButton, redoButton,
                                                       recoverButton});
    // The session ends with the tap: a brush stroke still held is dropped
    // now, not left to end while the picture is converted.
    canvasView->letGoOfTouches();
    const auto weak = ns::weakSelf(this);
    canvasView->prepareRelevantImage(model->currentImage(), [weak, group = &group] {
        if (const auto editor = weak.lock()) editor->finishApplying(*group);
    });
}

void EditorViewController::finishApplying(const SliderGroup& group) {
    applying.reset();
    reloadCanvas(model->currentImage());
    canvasView->renderType = CanvasRenderType::none;
    canvasView->updateControlsVisibility();
    canvasView->updateScrollState();
    canvasView->resetControls();
    model->commitLocalHistory();
    model->setHistoryMode(HistoryMode::global);
    model->resetLocalHistory();
    resetGroupSliders(group);
    hideSubtoolbar(group.bar(*this));
    if (group.hidesUndoAndRedo) fadeUndoAndRedo(1);
    logUsage(group);
    resetUsageFlags();
}

void EditorViewController::logUsage(const SliderGroup& group) {
    if (!model->eventProvider) return;
    for (const auto& usage : group.usage) {
        if (this->*usage.flag) (*model->eventProvider.*usage.event)();
    }
}

void EditorViewController::manualToolbarDidTapApply(const std::shared_ptr<ManualToolbar>&) {
    applySession(*sliderGroup(ToolType::manual));
}

void EditorViewController::faceToolbarDidTapApply(const std::shared_ptr<FaceToolbar>&) {
    applySession(*sliderGroup(ToolType::face));
}

void EditorViewController::bodyToolbarDidTapApply(const std::shared_ptr<BodyToolbar>&) {
    applySession(*sliderGroup(ToolType::body));
}

void EditorViewController::adjustToolbarDidTapApply(const std::shared_ptr<AdjustToolbar>&) {
    applySession(*sliderGroup(ToolType::adjust));
}

// ---- Cancel ----

void EditorViewController::cancelSession(const SliderGroup& group, const std::shared_ptr<ui::View>& bar) {
    // The completion may run before the request returns (no ad shown), or
    // once a shown ad has closed or failed, when the screen may be gone.
    const auto weak = ns::weakSelf(this);
    auto discard = [weak, group = &group, bar](bool) {
        if (const auto editor = weak.lock()) editor->discardSession(*group, bar);
    };
    if (model->adProvider) {
        model->adProvider->showInterstitial(ns::sharedSelf(this), discard);
    } else {
        discard(false);
    }
}

void EditorViewController::discardSession(const SliderGroup& group, const std::shared_ptr<ui::View>& bar) {
    model->setHistoryMode(HistoryMode::global);
    model->resetLocalHistory();
    canvasView->renderType = CanvasRenderType::none;
    canvasView->updateControlsVisibility();
    canvasView->updateScrollState();
    canvasView->resetControls();
    reloadCanvas(model->currentImage());
    resetGroupSliders(group);
    hideSubtoolbar(bar);
    if (group.hidesUndoAndRedo) fadeUndoAndRedo(1);
    resetUsageFlags();
}

void EditorViewController::manualToolbarDidTapCancel(const std::shared_ptr<ManualToolbar>& toolbar) {
    cancelSession(*sliderGroup(ToolType::manual), toolbar);
}

void EditorViewController::faceToolbarDidTapCancel(const std::shared_ptr<FaceToolbar>& toolbar) {
    cancelSession(*sliderGroup(ToolType::face), toolbar);
}

void EditorViewController::bodyToolbarDidTapCancel(const std::shared_ptr<BodyToolbar>& toolbar) {
    cancelSession(*sliderGroup(ToolType::body), toolbar);
}

void EditorViewController::adjustToolbarDidTapCancel(const std::shared_ptr<AdjustToolbar>& toolbar) {
    cancelSession(*sliderGroup(ToolType::adjust), toolbar);
}

}  // namespace quillmoren
