#include "Quillmoren/Editor/AdjustToolbar.h"

#include "Quillmoren/Editor/DoubleSlider.h"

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
    SliderToolbar::setupViews();
    using Bar = AdjustToolbar;
    using E = ui::ControlEvents;

    brightnessSlider = makeDoubleSlider(0.9f, 1.1f, 1.0f);
    bind(*brightnessSlider, E::valueChanged, &Bar::valueChangedForBrightnessSlider);
    bind(*brightnessSlider, E::editingDidEnd, &Bar::editingDidEndForBrightnessSlider);
    addToolSlider(brightnessSlider);

    contrastSlider = makeDoubleSlider(0.5f, 1.5f, 1.0f);
    bind(*contrastSlider, E::valueChanged, &Bar::valueChangedForContrastSlider);
    bind(*contrastSlider, E::editingDidEnd, &Bar::editingDidEndForContrastSlider);
    addToolSlider(contrastSlider);

    saturationSlider = makeDoubleSlider(0.0f, 2.0f, 1.0f);
    bind(*saturationSlider, E::valueChanged, &Bar::valueChangedForSaturationSlider);
    bind(*saturationSlider, E::editingDidEnd, &Bar::editingDidEndForSaturationSlider);
    addToolSlider(saturationSlider);

    shadowsSlider = makeDoubleSlider(-0.5f, 0.5f, 0.0f);
    bind(*shadowsSlider, E::valueChanged, &Bar::valueChangedForShadowsSlider);
    bind(*shadowsSlider, E::editingDidEnd, &Bar::editingDidEndForShadowsSlider);
    addToolSlider(shadowsSlider);

    highlightsSlider = makeDoubleSlider(-0.5f, 0.5f, 0.0f);
    bind(*highlightsSlider, E::valueChanged, &Bar::valueChangedForHighlightSlider);
    bind(*highlightsSlider, E::editingDidEnd, &Bar::editingDidEndForHighlightSlider);
    addToolSlider(highlightsSlider);
}

void AdjustToolbar::setupConstraints() {
    SliderToolbar::setupConstraints();
    for (const auto& slider : toolSliders()) placeBetweenTitleAndStrip(*slider);
}

void AdjustToolbar::reportSelection(const std::shared_ptr<ToolbarItem>& item) {
    if (const auto delegate = this->delegate.lock()) delegate->adjustToolbarDidSelectItem(item);
}

void AdjustToolbar::didTapCancelButton() {
    if (const auto delegate = this->delegate.lock()) delegate->adjustToolbarDidTapCancel(self<AdjustToolbar>());
}

void AdjustToolbar::didTapApplyButton() {
    if (const auto delegate = this->delegate.lock()) delegate->adjustToolbarDidTapApply(self<AdjustToolbar>());
}

void AdjustToolbar::valueChanged() {
    if (const auto delegate = this->delegate.lock()) delegate->adjustToolbarValueChanged(self<AdjustToolbar>());
}

void AdjustToolbar::editingDidEnd(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->adjustToolbarEditingDidEnd(type);
}

void AdjustToolbar::valueChangedForBrightnessSlider() { valueChanged(); }
void AdjustToolbar::valueChangedForContrastSlider() { valueChanged(); }
void AdjustToolbar::valueChangedForSaturationSlider() { valueChanged(); }
void AdjustToolbar::valueChangedForShadowsSlider() { valueChanged(); }
void AdjustToolbar::valueChangedForHighlightSlider() { valueChanged(); }
void AdjustToolbar::editingDidEndForBrightnessSlider() { editingDidEnd(ToolType::brightness); }
void AdjustToolbar::editingDidEndForContrastSlider() { editingDidEnd(ToolType::contrast); }
void AdjustToolbar::editingDidEndForSaturationSlider() { editingDidEnd(ToolType::saturation); }
void AdjustToolbar::editingDidEndForShadowsSlider() { editingDidEnd(ToolType::shadows); }
void AdjustToolbar::editingDidEndForHighlightSlider() { editingDidEnd(ToolType::highlights); }

}  // namespace quillmoren
