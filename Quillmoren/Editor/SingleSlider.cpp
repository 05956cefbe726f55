/*
 * Adds editing events to the platform slider's tracking. Editing did begin is sent only when the
 * base accepts the touch; editing did end follows the base's handling of a release or a
 * cancellation.
 */
#include "Quillmoren/Editor/SingleSlider.h"

namespace quillmoren {

bool SingleSlider::beginTracking(const ui::Touch& touch, const ui::Event* event) {
    if (!ui::Slider::beginTracking(touch, event)) return false;
    sendActions(ui::ControlEvents::editingDidBegin, event);
    return true;
}

void SingleSlider::endTracking(const ui::Touch* touch, const ui::Event* event) {
    ui::Slider::endTracking(touch, event);
    sendActions(ui::ControlEvents::editingDidEnd, event);
}

void SingleSlider::cancelTracking(const ui::Event* event) {
    ui::Slider::cancelTracking(event);
    sendActions(ui::ControlEvents::editingDidEnd, event);
}

}  // namespace quillmoren
