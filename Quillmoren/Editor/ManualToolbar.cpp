/*
 * Builds the manual group's bar of three brush sliders and forwards its events to a weakly held
 * delegate. setupViews creates and binds each slider before setupConstraints centres them; every
 * slider handler maps to one of three private reporters tagged with the slider's tool type, and
 * each reporter does nothing when the delegate is gone.
 */
#include "Quillmoren/Editor/ManualToolbar.h"

#include "platform/ns/SharedSelf.h"
#include "platform/ui/Slider.h"

namespace quillmoren {

namespace {

ToolbarItems manualTools() {
    // These go to SliderToolbar as the group's items, in this order.
    return {makeToolbarItem(ToolType::move, "Move", "manual-move"),
            makeToolbarItem(ToolType::shrink, "Shrink", "manual-shrink"),
            makeToolbarItem(ToolType::grow, "Grow", "manual-grow")};
}

}  // namespace

ManualToolbar::ManualToolbar(Token, const cg::Rect& frame)
    : SliderToolbar(frame, "MANUAL", {61, 49}, manualTools()) {}

void ManualToolbar::setupViews() {
    SliderToolbar::setupViews();
    using Bar = ManualToolbar;
    using E = ui::ControlEvents;

    // Both touch-up events are bound because the platform reports a release inside and outside the
    // control as separate events.
    moveSlider = makePlainSlider();
    bind(*moveSlider, E::touchDown, &Bar::touchDownForMoveSlider);
    bind(*moveSlider, E::touchUpInside, &Bar::touchUpInsideForMoveSlider);
    bind(*moveSlider, E::touchUpOutside, &Bar::touchUpOutsideForMoveSlider);
    bind(*moveSlider, E::valueChanged, &Bar::valueChangedForMoveSlider);
    addToolSlider(moveSlider);

    shrinkSlider = makePlainSlider();
    bind(*shrinkSlider, E::touchDown, &Bar::touchDownForShrinkSlider);
    bind(*shrinkSlider, E::touchUpInside, &Bar::touchUpInsideForShrinkSlider);
    bind(*shrinkSlider, E::touchUpOutside, &Bar::touchUpOutsideForShrinkSlider);
    bind(*shrinkSlider, E::valueChanged, &Bar::valueChangedForShrinkSlider);
    addToolSlider(shrinkSlider);

    growSlider = makePlainSlider();
    bind(*growSlider, E::touchDown, &Bar::touchDownForGrowSlider);
    bind(*growSlider, E::touchUpInside, &Bar::touchUpInsideForGrowSlider);
    bind(*growSlider, E::touchUpOutside, &Bar::touchUpOutsideFoGrowSlider);
    bind(*growSlider, E::valueChanged, &Bar::valueChangedForGrowSlider);
    addToolSlider(growSlider);
}

void ManualToolbar::setupConstraints() {
    SliderToolbar::setupConstraints();
    // Every slider registered in setupViews gets the same centred placement.
    for (const auto& slider : toolSliders()) placeCentred(*slider);
}

void ManualToolbar::reportSelection(const std::shared_ptr<ToolbarItem>& item) {
    // The weak hold means the bar never keeps the editor screen alive; a gone delegate turns every
    // report into a no-op.
    if (const auto delegate = this->delegate.lock()) delegate->manualToolbarDidSelectItem(item);
}

void ManualToolbar::didTapCancelButton() {
    // The bar passes a shared pointer to itself, so ns::sharedSelf needs the bar to be owned by a
    // shared_ptr, as make provides.
    if (const auto delegate = this->delegate.lock())
        delegate->manualToolbarDidTapCancel(ns::sharedSelf(this));
}

void ManualToolbar::didTapApplyButton() {
    if (const auto delegate = this->delegate.lock())
        delegate->manualToolbarDidTapApply(ns::sharedSelf(this));
}

void ManualToolbar::touchDown(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->manualToolbarSliderTouchDown(type);
}

void ManualToolbar::touchUp(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->manualToolbarSliderTouchUp(type);
}

void ManualToolbar::valueChanged(ToolType type, float value) {
    if (const auto delegate = this->delegate.lock()) delegate->manualToolbarValueChanged(type, value);
}

void ManualToolbar::touchDownForMoveSlider() {
    touchDown(ToolType::move);
}
void ManualToolbar::touchUpInsideForMoveSlider() {
    touchUp(ToolType::move);
}
void ManualToolbar::touchUpOutsideForMoveSlider() {
    // A release outside the slider is reported exactly like one inside, as a single touch up.
    touchUpInsideForMoveSlider();
}
void ManualToolbar::valueChangedForMoveSlider() {
    // The value is read from the slider at the time of the event, not carried by it.
    valueChanged(ToolType::move, moveSlider->value());
}
void ManualToolbar::touchDownForShrinkSlider() {
    touchDown(ToolType::shrink);
}
void ManualToolbar::touchUpInsideForShrinkSlider() {
    touchUp(ToolType::shrink);
}
void ManualToolbar::touchUpOutsideForShrinkSlider() {
    touchUpInsideForShrinkSlider();
}
void ManualToolbar::valueChangedForShrinkSlider() {
    valueChanged(ToolType::shrink, shrinkSlider->value());
}
void ManualToolbar::touchDownForGrowSlider() {
    touchDown(ToolType::grow);
}
void ManualToolbar::touchUpInsideForGrowSlider() {
    touchUp(ToolType::grow);
}
// Same routing as for move and shrink: outside releases end in touchUpInsideForGrowSlider.
void ManualToolbar::touchUpOutsideFoGrowSlider() {
    touchUpInsideForGrowSlider();
}
void ManualToolbar::valueChangedForGrowSlider() {
    valueChanged(ToolType::grow, growSlider->value());
}

}  // namespace quillmoren
