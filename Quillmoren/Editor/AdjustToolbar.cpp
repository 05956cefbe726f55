/*
 * Builds the ADJUST bar's five sliders and turns their control events into delegate calls.
 * setupViews creates each DoubleSlider after the base views, binds a value-changed and an
 * editing-end action to it, and adds it with addToolSlider. setupConstraints then places each
 * slider from toolSliders between the title and the strip. Every report goes through the weak
 * delegate, so nothing is sent once the delegate is gone.
 */
#include "Quillmoren/Editor/AdjustToolbar.h"

#include "Quillmoren/Editor/DoubleSlider.h"
#include "platform/ns/SharedSelf.h"

namespace quillmoren {

namespace {

ToolbarItems adjustTools() {
    return {makeToolbarItem(ToolType::brightness, "Brightness", "adjust-brightness"),
            makeToolbarItem(ToolType::contrast, "Contrast", "adjust-contrast"),
            makeToolbarItem(ToolType::saturation, "Saturation", "adjust-saturation"),
            makeToolbarItem(ToolType::shadows, "Shadows", "adjust-shadows"),
            makeToolbarItem(ToolType::highlights, "Highlights", "adjust-highlights")};
}

}  // namespace

AdjustToolbar::AdjustToolbar(Token, const cg::Rect& frame)
    : SliderToolbar(frame, "ADJUST", {70, 49}, adjustTools()) {}

void AdjustToolbar::setupViews() {
    // Base views come first, so the title and strip that the sliders are later constrained to
    // already exist.
    SliderToolbar::setupViews();
    using Bar = AdjustToolbar;

    // The arguments are minimum, maximum and start value, so brightness moves at most 10 % either
    // side of the neutral 1.
    brightnessSlider = makeDoubleSlider(0.9f, 1.1f, 1.0f);
    // The null first action leaves editing-did-begin unbound for this slider.
    bindEditing<Bar>(*brightnessSlider, nullptr, &Bar::valueChangedForBrightnessSlider,
                     &Bar::editingDidEndForBrightnessSlider);
    addToolSlider(brightnessSlider);

    contrastSlider = makeDoubleSlider(0.5f, 1.5f, 1.0f);
    bindEditing<Bar>(*contrastSlider, nullptr, &Bar::valueChangedForContrastSlider,
                     &Bar::editingDidEndForContrastSlider);
    addToolSlider(contrastSlider);

    saturationSlider = makeDoubleSlider(0.0f, 2.0f, 1.0f);
    bindEditing<Bar>(*saturationSlider, nullptr, &Bar::valueChangedForSaturationSlider,
                     &Bar::editingDidEndForSaturationSlider);
    addToolSlider(saturationSlider);

    shadowsSlider = makeDoubleSlider(-0.5f, 0.5f, 0.0f);
    bindEditing<Bar>(*shadowsSlider, nullptr, &Bar::valueChangedForShadowsSlider,
                     &Bar::editingDidEndForShadowsSlider);
    addToolSlider(shadowsSlider);

    highlightsSlider = makeDoubleSlider(-0.5f, 0.5f, 0.0f);
    bindEditing<Bar>(*highlightsSlider, nullptr, &Bar::valueChangedForHighlightSlider,
                     &Bar::editingDidEndForHighlightSlider);
    addToolSlider(highlightsSlider);
}

void AdjustToolbar::setupConstraints() {
    SliderToolbar::setupConstraints();
    // This runs after the base constraints, and only sliders added through addToolSlider are
    // placed.
    for (const auto& slider : toolSliders()) placeBetweenTitleAndStrip(*slider);
}

void AdjustToolbar::reportSelection(const std::shared_ptr<ToolbarItem>& item) {
    // If the delegate has been released, the selection is dropped without a call.
    if (const auto delegate = this->delegate.lock()) delegate->adjustToolbarDidSelectItem(item);
}

void AdjustToolbar::didTapCancelButton() {
    if (const auto delegate = this->delegate.lock())
        delegate->adjustToolbarDidTapCancel(ns::sharedSelf(this));
}

void AdjustToolbar::didTapApplyButton() {
    if (const auto delegate = this->delegate.lock())
        delegate->adjustToolbarDidTapApply(ns::sharedSelf(this));
}

// All five value actions end here, so the call carries neither a tool type nor a value.
void AdjustToolbar::valueChanged() {
    if (const auto delegate = this->delegate.lock())
        delegate->adjustToolbarValueChanged(ns::sharedSelf(this));
}

// Unlike a value change, the end of editing names its tool, which the per-slider action below
// supplies.
void AdjustToolbar::editingDidEnd(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->adjustToolbarEditingDidEnd(type);
}

void AdjustToolbar::valueChangedForBrightnessSlider() {
    valueChanged();
}
void AdjustToolbar::valueChangedForContrastSlider() {
    valueChanged();
}
void AdjustToolbar::valueChangedForSaturationSlider() {
    valueChanged();
}
void AdjustToolbar::valueChangedForShadowsSlider() {
    valueChanged();
}
// The highlights actions are named ...HighlightSlider, without the s, unlike the field
// highlightsSlider; the binding above uses these names.
void AdjustToolbar::valueChangedForHighlightSlider() {
    valueChanged();
}
void AdjustToolbar::editingDidEndForBrightnessSlider() {
    editingDidEnd(ToolType::brightness);
}
void AdjustToolbar::editingDidEndForContrastSlider() {
    editingDidEnd(ToolType::contrast);
}
void AdjustToolbar::editingDidEndForSaturationSlider() {
    editingDidEnd(ToolType::saturation);
}
void AdjustToolbar::editingDidEndForShadowsSlider() {
    editingDidEnd(ToolType::shadows);
}
void AdjustToolbar::editingDidEndForHighlightSlider() {
    editingDidEnd(ToolType::highlights);
}

}  // namespace quillmoren
