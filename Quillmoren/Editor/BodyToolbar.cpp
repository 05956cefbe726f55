/*
 * Builds the BODY bar's three DoubleSliders and two SingleSliders and forwards their events to a
 * weak delegate, each with its tool type. setupViews creates and binds each slider after the base
 * views, and setupConstraints then places the first three between the title and the strip and the
 * last two at their own height. Value changes send the slider's current value with the type, read
 * from a field on DoubleSlider and through a call on SingleSlider.
 */
#include "Quillmoren/Editor/BodyToolbar.h"

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ns/SharedSelf.h"

namespace quillmoren {

namespace {

ToolbarItems bodyTools() {
    return {makeToolbarItem(ToolType::tall, "Tall", "body-tall"),
            makeToolbarItem(ToolType::slim, "Slim", "body-slim"),
            makeToolbarItem(ToolType::breast, "Breast", "body-breast"),
            makeToolbarItem(ToolType::waist, "Waist", "body-waist"),
            makeToolbarItem(ToolType::hips, "Hips", "body-hips")};
}

}  // namespace

BodyToolbar::BodyToolbar(Token, const cg::Rect& frame)
    : SliderToolbar(frame, "BODY", {61, 49}, bodyTools()) {}

void BodyToolbar::setupViews() {
    SliderToolbar::setupViews();
    using Bar = BodyToolbar;
    using E = ui::ControlEvents;
    // Waist and hips pass these as their end events; the other three keep bindEditing's default.
    const E released = E::touchUpInside | E::touchUpOutside;

    // The arguments are minimum, maximum and start value, so tall and slim move at most 5 % either
    // side of 1.
    tallSlider = makeDoubleSlider(0.95f, 1.05f, 1.0f);
    bindEditing(*tallSlider, &Bar::editingDidBeginForTallSlider, &Bar::valueChangedForTallSlider,
                &Bar::editingDidEndForTallSlider);
    addToolSlider(tallSlider);

    slimSlider = makeDoubleSlider(0.95f, 1.05f, 1.0f);
    bindEditing(*slimSlider, &Bar::editingDidBeginForSlimSlider, &Bar::valueChangedForSlimSlider,
                &Bar::editingDidEndForSlimSlider);
    addToolSlider(slimSlider);

    headSlider = makeDoubleSlider(0.6f, 1.4f, 1.0f);
    bindEditing(*headSlider, &Bar::editingDidBeginForHeadSlider, &Bar::valueChangedForHeadSlider,
                &Bar::editingDidEndForHeadSlider);
    addToolSlider(headSlider);

    // No range arguments: these sliders keep the range makeSingleSlider gives them.
    waistSlider = makeSingleSlider();
    bindEditing(*waistSlider, &Bar::editingDidBeginForWaistSlider, &Bar::valueChangedForWaistSlider,
                &Bar::editingDidEndForWaistSlider, released);
    addToolSlider(waistSlider);

    hipsSlider = makeSingleSlider();
    bindEditing(*hipsSlider, &Bar::editingDidBeginForHipsSlider, &Bar::valueChangedForHipsSlider,
                &Bar::editingDidEndForHipsSlider, released);
    addToolSlider(hipsSlider);
}

void BodyToolbar::setupConstraints() {
    SliderToolbar::setupConstraints();
    // Only the DoubleSliders sit between the title and the strip; the SingleSliders are placed
    // separately.
    for (const auto& slider : {tallSlider, slimSlider, headSlider}) placeBetweenTitleAndStrip(*slider);
    placeAtOwnHeight(*waistSlider);
    placeAtOwnHeight(*hipsSlider);
}

void BodyToolbar::reportSelection(const std::shared_ptr<ToolbarItem>& item) {
    if (const auto delegate = this->delegate.lock()) delegate->bodyToolbarDidSelectItem(item);
}

void BodyToolbar::didTapCancelButton() {
    // ns::sharedSelf gives the delegate an owning pointer to this bar.
    if (const auto delegate = this->delegate.lock()) delegate->bodyToolbarDidTapCancel(ns::sharedSelf(this));
}

void BodyToolbar::didTapApplyButton() {
    if (const auto delegate = this->delegate.lock()) delegate->bodyToolbarDidTapApply(ns::sharedSelf(this));
}

// All five sliders bind a begin action, so each drag start reaches the delegate with its tool
// type.
void BodyToolbar::editingDidBegin(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->bodyToolbarEditingDidBegin(type);
}

// The value is a float in the slider's range, for example 1.02 for the tall slider moved a little
// right of its start.
void BodyToolbar::valueChanged(ToolType type, float value) {
    if (const auto delegate = this->delegate.lock()) delegate->bodyToolbarValueChanged(type, value);
}

// For waist and hips this arrives on touch-up inside or outside; for the others it comes on
// bindEditing's default end event.
void BodyToolbar::editingDidEnd(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->bodyToolbarEditingDidEnd(type);
}

// Each per-slider action only fixes the tool type, while the private helpers above do the delegate
// lookup.
void BodyToolbar::editingDidBeginForTallSlider() {
    editingDidBegin(ToolType::tall);
}
void BodyToolbar::valueChangedForTallSlider() {
    // The value is read at the moment of the event, so each change sends the slider's current
    // position rather than a difference.
    valueChanged(ToolType::tall, tallSlider->value);
}
void BodyToolbar::editingDidEndForTallSlider() {
    editingDidEnd(ToolType::tall);
}
void BodyToolbar::editingDidBeginForSlimSlider() {
    editingDidBegin(ToolType::slim);
}
void BodyToolbar::valueChangedForSlimSlider() {
    valueChanged(ToolType::slim, slimSlider->value);
}
void BodyToolbar::editingDidEndForSlimSlider() {
    editingDidEnd(ToolType::slim);
}
void BodyToolbar::editingDidBeginForHeadSlider() {
    editingDidBegin(ToolType::breast);
}
void BodyToolbar::valueChangedForHeadSlider() {
    valueChanged(ToolType::breast, headSlider->value);
}
void BodyToolbar::editingDidEndForHeadSlider() {
    editingDidEnd(ToolType::breast);
}
void BodyToolbar::editingDidBeginForWaistSlider() {
    editingDidBegin(ToolType::waist);
}
void BodyToolbar::valueChangedForWaistSlider() {
    valueChanged(ToolType::waist, waistSlider->value());
}
void BodyToolbar::editingDidEndForWaistSlider() {
    editingDidEnd(ToolType::waist);
}
void BodyToolbar::editingDidBeginForHipsSlider() {
    editingDidBegin(ToolType::hips);
}
void BodyToolbar::valueChangedForHipsSlider() {
    valueChanged(ToolType::hips, hipsSlider->value());
}
void BodyToolbar::editingDidEndForHipsSlider() {
    editingDidEnd(ToolType::hips);
}

}  // namespace quillmoren
