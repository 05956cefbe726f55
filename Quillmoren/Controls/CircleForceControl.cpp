#include "Quillmoren/Controls/CircleForceControl.h"
#include "platform/ns/SharedSelf.h"

#include <algorithm>

namespace quillmoren {

CircleForceControl::CircleForceControl(const cg::Rect& frame) : BrushControl(frame) {}

CircleForceControl::~CircleForceControl() {
    stopDisplayLink();
}

void CircleForceControl::strokeDidBegin(cg::Point) {
    // A new stroke starts from nothing: a tap shorter than one frame must not
    // commit the previous stroke's strength at the new place.
    strength = 0;
    displayLinkStartTime = ca::currentMediaTime();
    stopDisplayLink();
    displayLink = ca::DisplayLink::make(ns::sharedSelf(this),
                                        &CircleForceControl::calculateStrength);
    displayLink->add();
}

// The ring and the effect stay where the finger came down.
bool CircleForceControl::continueTracking(const ui::Touch&, const ui::Event*) {
    return true;
}

void CircleForceControl::calculateStrength() {
    const double elapsed = ca::currentMediaTime() - displayLinkStartTime;
    strength = std::clamp(elapsed * 0.25, 0.0, 1.0);
    sendActions(ui::ControlEvents::valueChanged);
}

void CircleForceControl::hideLayer() {
    hideRing();
}

void CircleForceControl::strokeDidEnd() {
    stopDisplayLink();
    displayLinkStartTime = 0;
}

void CircleForceControl::stopDisplayLink() {
    if (!displayLink) return;
    displayLink->setPaused(true);
    displayLink->invalidate();
    displayLink.reset();
}

}  // namespace quillmoren
