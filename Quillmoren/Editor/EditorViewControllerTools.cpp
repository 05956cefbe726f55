// The slider and brush tools: choosing a tool, previewing while a slider
// moves, committing a step when it is let go, baking a pending preview and
// putting the sliders back to rest.
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/AppConfig.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/Slider.h"

namespace quillmoren {

namespace {

// Inclusive range test on the enums' declared order, so every range check below depends on each
// tool group's enumerators staying contiguous and in that order.
bool isIn(CanvasRenderType type, CanvasRenderType first, CanvasRenderType last) {
    return type >= first && type <= last;
}

// Stores a resting value without a control event, so nothing renders.
void rest(DoubleSlider& slider, float value) {
    // Writes the value straight to the field and redraws the thumbs with updateLayerFrames, so the
    // slider shows the new value without a value-changed callback reaching the editor.
    slider.value = value;
    slider.updateLayerFrames();
}

}  // namespace

// A face or body tool: how the canvas draws it, where its value comes from
// and which usage flag its release sets.
struct EditorViewController::ShapeTool {
    // Key matched by shapeTool's linear search.
    ToolType type;
    // Canvas method that draws this tool, called with the bake flag, the commit flag and the
    // slider amount widened to double.
    void (CanvasView::*render)(bool bake, bool commit, double amount);
    // Reads the current slider value from the editor. Some bars' sliders expose a value field and
    // others a value() method, which is why this is a function.
    float (*sliderValue)(const EditorViewController& editor);
    // Editor bool that endShapeSlider sets to true when a step is committed with this tool.
    bool EditorViewController::*flag;
};

const EditorViewController::ShapeTool* EditorViewController::shapeTool(ToolType type) {
    using E = EditorViewController;
    // A function-local static, so it is built once on first use and the pointers handed out stay
    // valid for the rest of the program.
    static const ShapeTool tools[] = {
        {ToolType::head, &CanvasView::renderHead, [](const E& e) { return e.faceToolbar->headSlider->value; },
         &E::didUseHead},
        {ToolType::nose, &CanvasView::renderNose,
         [](const E& e) { return e.faceToolbar->noseSlider->value(); }, &E::didUseNose},
        {ToolType::eye, &CanvasView::renderEye, [](const E& e) { return e.faceToolbar->eyeSlider->value; },
         &E::didUseEye},
        {ToolType::neck, &CanvasView::renderNeck, [](const E& e) { return e.faceToolbar->neckSlider->value; },
         &E::didUseNeck},
        {ToolType::lips, &CanvasView::renderLips,
         [](const E& e) { return e.faceToolbar->lipsSlider->value(); }, &E::didUseLips},
        {ToolType::tall, &CanvasView::renderTall, [](const E& e) { return e.bodyToolbar->tallSlider->value; },
         &E::didUseTall},
        {ToolType::slim, &CanvasView::renderSlim, [](const E& e) { return e.bodyToolbar->slimSlider->value; },
         &E::didUseSlim},
        // The breast tool's slider is the body bar's head slider.
        {ToolType::breast, &CanvasView::renderBreast,
         [](const E& e) { return e.bodyToolbar->headSlider->value; }, &E::didUseBreast},
        {ToolType::waist, &CanvasView::renderWaist,
         [](const E& e) { return e.bodyToolbar->waistSlider->value(); }, &E::didUseWaist},
        {ToolType::hips, &CanvasView::renderHips,
         [](const E& e) { return e.bodyToolbar->hipsSlider->value(); }, &E::didUseHips},
    };
    // The first entry whose type matches wins.
    for (const ShapeTool& tool : tools) {
        if (tool.type == type) return &tool;
    }
    // Any tool without a table entry, such as none or an adjust or brush tool, yields null, and
    // callers treat null as doing nothing.
    return nullptr;
}

const EditorViewController::ShapeTool* EditorViewController::faceTool(CanvasRenderType type) {
    // Only render types from head through lips are converted back to a tool and looked up, so a
    // body render type never yields a face tool.
    return isIn(type, CanvasRenderType::head, CanvasRenderType::lips) ? shapeTool(toolTypeOf(type)) : nullptr;
}

const EditorViewController::ShapeTool* EditorViewController::bodyTool(CanvasRenderType type) {
    // Same as faceTool, but for the contiguous tall-through-hips range.
    return isIn(type, CanvasRenderType::tall, CanvasRenderType::hips) ? shapeTool(toolTypeOf(type)) : nullptr;
}

CanvasRenderType EditorViewController::renderTypeOf(ToolType type) {
    const int number = static_cast<int>(type);
    // Move-through-hips tools sit 11 above their render types, so a tool with value n maps to
    // render type n − 11.
    if (type >= ToolType::move && type <= ToolType::hips) return static_cast<CanvasRenderType>(number - 11);
    if (type >= ToolType::brightness && type <= ToolType::highlights) {
        // Adjust tools sit 8 above their render types.
        return static_cast<CanvasRenderType>(number - 8);
    }
    // Everything else, including none, has no canvas render type.
    return CanvasRenderType::none;
}

ToolType EditorViewController::toolTypeOf(CanvasRenderType type) {
    // Inverts only the first branch of renderTypeOf, adding 11 back, so adjust render types map to
    // ToolType::none.
    if (!isIn(type, CanvasRenderType::move, CanvasRenderType::hips)) return ToolType::none;
    return static_cast<ToolType>(static_cast<int>(type) + 11);
}

// Runs change inside a Core Animation transaction with actions disabled, so layer property changes
// apply at once instead of animating implicitly.
void EditorViewController::withoutActions(const std::function<void()>& change) {
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    change();
    ca::Transaction::commit();
}

// ---- Face and body tools ----

void EditorViewController::selectShapeTool(ToolType type, CanvasRenderType first, CanvasRenderType last,
                                           void (EditorViewController::*bake)(),
                                           void (EditorViewController::*resetSliders)()) {
    // A null item arrives as ToolType::none and renders as none, which deselects. A tool outside
    // this bar's range is also treated as none.
    CanvasRenderType chosen = renderTypeOf(type);
    if (!isIn(chosen, first, last)) chosen = CanvasRenderType::none;
    // Switching to a different tool while a preview is pending bakes it first. This must happen
    // before renderType is reassigned below, because the bake method looks up the tool from the
    // old renderType and reads its slider.
    if (canvasView->renderType != chosen && canvasView->hasChanges) {
        (this->*bake)();
        // Controls and sliders go back to rest only after the bake has read the slider value.
        canvasView->resetControls();
        (this->*resetSliders)();
    }
    canvasView->renderType = chosen;
    canvasView->updateControlsVisibility();
    canvasView->updateScrollState();
    // Requested on every selection, including a deselect.
    requestEveryTapInterstitial();
}

void EditorViewController::requestEveryTapInterstitial() {
    // Shows nothing when the config flag is off or the model has no ad provider.
    if (!AppConfig::shared().shouldShowInterstitialAdForEveryTap || !model->adProvider) return;
    model->adProvider->showInterstitial(ns::sharedSelf(this));
}

void EditorViewController::renderShape(const ShapeTool& tool, bool bake, bool commit) {
    ((*canvasView).*tool.render)(bake, commit, double(tool.sliderValue(*this)));
}

void EditorViewController::endShapeSlider(ToolType type, const ShapeTool* rendered) {
    // With no tool of the bar on the canvas (the session was closed by
    // another finger) the release commits nothing: the last commit would
    // otherwise enter the global history a second time.
    if (!rendered) return;
    canvasView->showControl(type);
    // Renders the session's tool, with its own slider value and flag, with commit set and bake
    // clear. The released type only decides which control is shown again.
    renderShape(*rendered, false, true);
    this->*rendered->flag = true;
    // The step enters history only after the render has been committed. The flag is set first so
    // that updateUI sees it.
    canvasView->commitChanges(true);
    updateUI();
}

void EditorViewController::commitFaceChanges() {
    // Bakes the pending preview (bake set, commit clear) only when the canvas is currently on a
    // face tool.
    if (const ShapeTool* tool = faceTool(canvasView->renderType)) renderShape(*tool, true, false);
}

void EditorViewController::commitBodyChanges() {
    if (const ShapeTool* tool = bodyTool(canvasView->renderType)) renderShape(*tool, true, false);
}

void EditorViewController::resetFaceSliders() {
    // Double sliders rest at 1 and single sliders go to 0.
    rest(*faceToolbar->headSlider, 1);
    faceToolbar->noseSlider->setValue(0);
    rest(*faceToolbar->eyeSlider, 1);
    rest(*faceToolbar->neckSlider, 1);
    faceToolbar->lipsSlider->setValue(0);
}

void EditorViewController::resetBodySliders() {
    rest(*bodyToolbar->tallSlider, 1);
    rest(*bodyToolbar->slimSlider, 1);
    // This head slider is the breast tool's slider.
    rest(*bodyToolbar->headSlider, 1);
    bodyToolbar->waistSlider->setValue(0);
    bodyToolbar->hipsSlider->setValue(0);
}

void EditorViewController::faceToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) {
    // The face bar's range and its bake and reset methods parameterise the shared selection logic.
    selectShapeTool(item ? item->type : ToolType::none, CanvasRenderType::head, CanvasRenderType::lips,
                    &EditorViewController::commitFaceChanges, &EditorViewController::resetFaceSliders);
}

void EditorViewController::faceToolbarEditingDidBegin(ToolType type) {
    canvasView->hideControl(type);
}

void EditorViewController::faceToolbarValueChanged(ToolType type, float value) {
    // Previews only while the canvas renders a face tool: never on the idle
    // screen under a slider held through Apply or Cancel.
    if (!faceTool(sessionRenderType())) return;
    // The preview uses the tool of the slider that moved and the value carried by the event,
    // rendering with both bake and commit clear. A face session is required, but it need not be
    // the same tool.
    if (const ShapeTool* tool = faceTool(renderTypeOf(type))) {
        ((*canvasView).*tool->render)(false, false, double(value));
    }
}

void EditorViewController::faceToolbarEditingDidEnd(ToolType type) {
    // The session tool is null while applying or when no face tool is on the canvas, and
    // endShapeSlider then commits nothing.
    endShapeSlider(type, faceTool(sessionRenderType()));
}

void EditorViewController::bodyToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) {
    selectShapeTool(item ? item->type : ToolType::none, CanvasRenderType::tall, CanvasRenderType::hips,
                    &EditorViewController::commitBodyChanges, &EditorViewController::resetBodySliders);
}

void EditorViewController::bodyToolbarEditingDidBegin(ToolType type) {
    canvasView->hideControl(type);
}

void EditorViewController::bodyToolbarValueChanged(ToolType type, float value) {
    // Same gating as faceToolbarValueChanged, applied to the tall-through-hips range.
    if (!bodyTool(sessionRenderType())) return;
    if (const ShapeTool* tool = bodyTool(renderTypeOf(type))) {
        ((*canvasView).*tool->render)(false, false, double(value));
    }
}

void EditorViewController::bodyToolbarEditingDidEnd(ToolType type) {
    endShapeSlider(type, bodyTool(sessionRenderType()));
}

// ---- Adjust tools ----

bool EditorViewController::rendersAdjustTool() const {
    // False while applying, because sessionRenderType is none then.
    return isIn(sessionRenderType(), CanvasRenderType::brightness, CanvasRenderType::highlights);
}

CanvasRenderType EditorViewController::sessionRenderType() const {
    // Once Apply is tapped the session takes no more steps, while its
    // picture is still being converted.
    return applying ? CanvasRenderType::none : canvasView->renderType;
}

AdjustValues EditorViewController::adjustValues() const {
    // Order is brightness, contrast, saturation, shadows, highlights, and it must match
    // AdjustValues' field order.
    return {double(adjustToolbar->brightnessSlider->value), double(adjustToolbar->contrastSlider->value),
            double(adjustToolbar->saturationSlider->value), double(adjustToolbar->shadowsSlider->value),
            double(adjustToolbar->highlightsSlider->value)};
}

void EditorViewController::resetAdjustSliders() {
    // Neutral values are 1 for brightness, contrast and saturation, and 0 for shadows and
    // highlights.
    rest(*adjustToolbar->brightnessSlider, 1);
    rest(*adjustToolbar->contrastSlider, 1);
    rest(*adjustToolbar->saturationSlider, 1);
    rest(*adjustToolbar->shadowsSlider, 0);
    rest(*adjustToolbar->highlightsSlider, 0);
}

void EditorViewController::adjustToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) {
    // No bake and no reset: every adjust render takes all five values.
    const CanvasRenderType chosen = renderTypeOf(item ? item->type : ToolType::none);
    // A selection outside the adjust range, including a null item, leaves the canvas render type
    // as it was, unlike the shape and brush bars, which set none.
    if (isIn(chosen, CanvasRenderType::brightness, CanvasRenderType::highlights)) {
        canvasView->renderType = chosen;
        canvasView->updateControlsVisibility();
        canvasView->updateScrollState();
    }
    requestEveryTapInterstitial();
}

void EditorViewController::adjustToolbarValueChanged(const std::shared_ptr<AdjustToolbar>&) {
    if (!rendersAdjustTool()) return;
    // Every change renders all five current slider values, not just the one that moved.
    canvasView->renderAdjust(adjustValues(), false, false);
}

void EditorViewController::adjustToolbarEditingDidEnd(ToolType type) {
    // Held through Apply or Cancel, the slider would otherwise render over
    // the new global image, add that to the history and set a flag for the
    // next session.
    if (!rendersAdjustTool()) return;
    // Renders with commit set, records the step in history, refreshes the UI, and then marks the
    // released tool as used. Types that are not adjust tools set no flag.
    canvasView->renderAdjust(adjustValues(), false, true);
    canvasView->commitChanges(true);
    updateUI();
    switch (type) {
        case ToolType::brightness:
            didUseBrightness = true;
            break;
        case ToolType::contrast:
            didUseConstrast = true;
            break;
        case ToolType::saturation:
            didUseSaturation = true;
            break;
        case ToolType::shadows:
            didUseShadows = true;
            break;
        case ToolType::highlights:
            didUseHeighlights = true;
            break;
        default:
            break;
    }
}

// ---- Brushes ----

BrushControl* EditorViewController::brushControl(ToolType type) const {
    // Only the three brush tools have a control. The returned pointer is borrowed from
    // canvasView's member and is not owned by the caller.
    switch (type) {
        case ToolType::move:
            return canvasView->moveControl.get();
        case ToolType::shrink:
            return canvasView->shrinkControl.get();
        case ToolType::grow:
            return canvasView->growControl.get();
        default:
            return nullptr;
    }
}

void EditorViewController::setBrushSize(ToolType type, double size) {
    BrushControl* brush = brushControl(type);
    if (!brush) return;
    // The size is used directly as the ring radius.
    brush->radius = size;
    // The shrink and grow rings show in the middle; the move ring where it is.
    if (type != ToolType::move) brush->position = {0.5, 0.5};
    brush->updateHighlightLayer();
}

void EditorViewController::resetBrushSizes(bool brushes) {
    for (const auto& slider :
         {manualToolbar->moveSlider, manualToolbar->shrinkSlider, manualToolbar->growSlider}) {
        // The sliders are always reset. The brush controls themselves are reset only when brushes
        // is true.
        slider->setValue(brushSizeReset);
    }
    if (!brushes) return;
    for (ToolType type : {ToolType::move, ToolType::shrink, ToolType::grow})
        setBrushSize(type, brushSizeReset);
}

void EditorViewController::manualToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) {
    CanvasRenderType chosen = renderTypeOf(item ? item->type : ToolType::none);
    // Only move through grow are brush tools, and anything else becomes none.
    if (!isIn(chosen, CanvasRenderType::move, CanvasRenderType::grow)) chosen = CanvasRenderType::none;
    if (chosen != canvasView->renderType && canvasView->hasChanges) {
        canvasView->resetControls();
        // Unlike selectShapeTool, there is no bake step. resetControls has just run, so only the
        // sliders are put back here.
        resetBrushSizes(false);
    }
    canvasView->renderType = chosen;
    canvasView->updateControlsVisibility();
    canvasView->updateScrollState();
}

void EditorViewController::manualToolbarSliderTouchDown(ToolType type) {
    switch (type) {
        case ToolType::move:
            canvasView->highlightMoveControl();
            break;
        case ToolType::shrink:
            canvasView->highlightShrinkControl();
            break;
        case ToolType::grow:
            canvasView->highlightGrowControl();
            break;
        default:
            break;
    }
}

void EditorViewController::manualToolbarValueChanged(ToolType type, float value) {
    // The float value is widened to double, and types that are not brushes are ignored by
    // setBrushSize.
    setBrushSize(type, value);
}

void EditorViewController::manualToolbarSliderTouchUp(ToolType type) {
    BrushControl* brush = brushControl(type);
    if (!brush) return;
    // Clearing the border colour with actions disabled removes the highlight at once instead of
    // fading it. The reference capture is fine because withoutActions runs the closure
    // synchronously.
    withoutActions([&] { brush->highlightLayer->setBorderColor(ui::Color::clear()); });
}

}  // namespace quillmoren
