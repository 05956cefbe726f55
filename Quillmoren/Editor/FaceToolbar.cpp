/*
 * Builds the face bar's five tool items and sliders, three double sliders and two single ones, and
 * turns each slider's begin, change and end events into the matching ToolType. Every event passes
 * through a per-slider handler that adds its tool type, and then through a generic forwarder that
 * locks the weak delegate and calls its face-specific method. If the delegate is gone, the event
 * is dropped. setupViews must run before setupConstraints, because constraints are placed on the
 * sliders that setupViews registered.
 */
#include "Quillmoren/Editor/FaceToolbar.h"

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ns/SharedSelf.h"

namespace quillmoren {

namespace {

ToolbarItems faceTools() {
    return {makeToolbarItem(ToolType::head, "Head", "face-head"),
            makeToolbarItem(ToolType::nose, "Nose", "face-nose"),
            makeToolbarItem(ToolType::eye, "Eye", "face-eye"),
            makeToolbarItem(ToolType::neck, "Neck", "face-neck"),
            makeToolbarItem(ToolType::lips, "Lips", "face-lips")};
}

}  // namespace

FaceToolbar::FaceToolbar(Token, const cg::Rect& frame)
    : SliderToolbar(frame, "FACE", {61, 49}, faceTools()) {}

void FaceToolbar::setupViews() {
    // The base views are set up before any slider is added.
    SliderToolbar::setupViews();
    using Bar = FaceToolbar;

    // The head and eye sliders share the same arguments, while the neck slider's two outer
    // arguments lie much closer together.
    headSlider = makeDoubleSlider(0.6f, 1.4f, 1.0f);
    bindEditing(*headSlider, &Bar::editingDidBeginForHeadSlider, &Bar::valueChangedForHeadSlider,
                &Bar::editingDidEndForHeadSlider);
    // Registering the slider is what lets setupConstraints find it through toolSliders.
    addToolSlider(headSlider);

    noseSlider = makeSingleSlider();
    bindEditing(*noseSlider, &Bar::editingDidBeginForNoseSlider, &Bar::valueChangedForNoseSlider,
                &Bar::editingDidEndForNoseSlider);
    addToolSlider(noseSlider);

    eyeSlider = makeDoubleSlider(0.6f, 1.4f, 1.0f);
    bindEditing(*eyeSlider, &Bar::editingDidBeginForEyeSlider, &Bar::valueChangedForEyeSlider,
                &Bar::editingDidEndForEyeSlider);
    addToolSlider(eyeSlider);

    neckSlider = makeDoubleSlider(0.95f, 1.05f, 1.0f);
    bindEditing(*neckSlider, &Bar::editingDidBeginForNeckSlider, &Bar::valueChangedForNeckSlider,
                &Bar::editingDidEndForNeckSlider);
    addToolSlider(neckSlider);

    lipsSlider = makeSingleSlider();
    bindEditing(*lipsSlider, &Bar::editingDidBeginForLipsSlider, &Bar::valueChangedForLipsSlider,
                &Bar::editingDidEndForLipsSlider);
    addToolSlider(lipsSlider);
}

void FaceToolbar::setupConstraints() {
    SliderToolbar::setupConstraints();
    // Every registered slider is placed in the same slot between the title and the strip.
    for (const auto& slider : toolSliders()) placeBetweenTitleAndStrip(*slider);
}

void FaceToolbar::reportSelection(const std::shared_ptr<ToolbarItem>& item) {
    // The delegate is held weakly and locked for each call, so a selection made after it is
    // released goes nowhere.
    if (const auto delegate = this->delegate.lock()) delegate->faceToolbarDidSelectItem(item);
}

void FaceToolbar::didTapCancelButton() {
    // The toolbar passes itself to the delegate as a shared pointer.
    if (const auto delegate = this->delegate.lock()) delegate->faceToolbarDidTapCancel(ns::sharedSelf(this));
}

void FaceToolbar::didTapApplyButton() {
    if (const auto delegate = this->delegate.lock()) delegate->faceToolbarDidTapApply(ns::sharedSelf(this));
}

void FaceToolbar::editingDidBegin(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->faceToolbarEditingDidBegin(type);
}

void FaceToolbar::valueChanged(ToolType type, float value) {
    if (const auto delegate = this->delegate.lock()) delegate->faceToolbarValueChanged(type, value);
}

void FaceToolbar::editingDidEnd(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->faceToolbarEditingDidEnd(type);
}

void FaceToolbar::editingDidBeginForHeadSlider() {
    editingDidBegin(ToolType::head);
}
void FaceToolbar::valueChangedForHeadSlider() {
    // Double sliders expose their value as a field, while single sliders read it through value().
    valueChanged(ToolType::head, headSlider->value);
}
void FaceToolbar::editingDidEndForHeadSlider() {
    editingDidEnd(ToolType::head);
}
void FaceToolbar::editingDidBeginForNoseSlider() {
    editingDidBegin(ToolType::nose);
}
void FaceToolbar::valueChangedForNoseSlider() {
    // The nose slider is a single slider, so its value is read through the method.
    valueChanged(ToolType::nose, noseSlider->value());
}
void FaceToolbar::editingDidEndForNoseSlider() {
    editingDidEnd(ToolType::nose);
}
void FaceToolbar::editingDidBeginForEyeSlider() {
    editingDidBegin(ToolType::eye);
}
void FaceToolbar::valueChangedForEyeSlider() {
    valueChanged(ToolType::eye, eyeSlider->value);
}
void FaceToolbar::editingDidEndForEyeSlider() {
    editingDidEnd(ToolType::eye);
}
void FaceToolbar::editingDidBeginForNeckSlider() {
    editingDidBegin(ToolType::neck);
}
void FaceToolbar::valueChangedForNeckSlider() {
    valueChanged(ToolType::neck, neckSlider->value);
}
void FaceToolbar::editingDidEndForNeckSlider() {
    editingDidEnd(ToolType::neck);
}
void FaceToolbar::editingDidBeginForLipsSlider() {
    editingDidBegin(ToolType::lips);
}
void FaceToolbar::valueChangedForLipsSlider() {
    valueChanged(ToolType::lips, lipsSlider->value());
}
void FaceToolbar::editingDidEndForLipsSlider() {
    // End events carry only the type, and the editor reads the committed value from the slider
    // itself.
    editingDidEnd(ToolType::lips);
}

}  // namespace quillmoren
