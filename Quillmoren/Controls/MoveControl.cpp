#include "Quillmoren/Controls/MoveControl.h"

namespace quillmoren {

MoveControl::MoveControl(const cg::Rect& frame) : BrushControl(frame) {}

void MoveControl::reset() {
    touchPoint = {0, 0};
    movePoint = {0, 0};
    translation = defaultTranslation;
    BrushControl::reset();
}

void MoveControl::strokeDidBegin(cg::Point location) {
    touchPoint = movePoint = fractionOfBounds(location);
}

// Each move reports one step of the finger, from where it was to where it is.
bool MoveControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = touch.location(this);
    const cg::Point previous = touch.previousLocation(this);
    translation = {location.x - initialLocation.x, location.y - initialLocation.y};
    position = fractionOfBounds(location);
    updateHighlightLayer();
    touchPoint = fractionOfBounds(previous);
    movePoint = fractionOfBounds(location);
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

}  // namespace quillmoren
