#include "Quillmoren/Controls/CircleForceControl.h"

#include <algorithm>

namespace quillmoren {

CircleForceControl::CircleForceControl(const cg::Rect& frame)
    : LimitControl(frame), highlightLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

CircleForceControl::~CircleForceControl() {
    stopDisplayLink();
}

void CircleForceControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    highlightLayer->setBackgroundColor(ui::Color::clear());
    highlightLayer->setBorderWidth(3);
    highlightLayer->setBorderColor(ui::Color::clear());
    layer()->addSublayer(highlightLayer);
}

// The strength is kept: it belongs to the last stroke until the next one begins.
void CircleForceControl::reset() {
    position = {0.5, 0.5};
    radius = defaultRadius;
    updateHighlightLayer();
}

void CircleForceControl::updateHighlightLayer() {
    withoutAnimation([&] {
        highlightLayer->setPosition(pointOfFraction(position));
        highlightLayer->setBounds({0, 0, 2 * radius, 2 * radius});
        highlightLayer->setCornerRadius(radius);
    });
}

void CircleForceControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateHighlightLayer();
}

bool CircleForceControl::pointInside(cg::Point point, const ui::Event*) const {
    return bounds().contains(point);
}

bool CircleForceControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = touch.location(this);
    initialLocation = location;
    initialFrame = highlightLayer->frame();
    position = fractionOfBounds(location);
    updateHighlightLayer();
    withoutAnimation([&] { highlightLayer->setBorderColor(borderColor); });
    // A new stroke starts from nothing: a tap shorter than one frame must not
    // commit the previous stroke's strength at the new place.
    strength = 0;
    displayLinkStartTime = ca::currentMediaTime();
    stopDisplayLink();
    displayLink = ca::DisplayLink::make(std::static_pointer_cast<CircleForceControl>(shared_from_this()),
                                        &CircleForceControl::calculateStrength);
    displayLink->add();
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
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
    withoutAnimation([&] { highlightLayer->setBorderColor(ui::Color::clear()); });
}

void CircleForceControl::endTracking(const ui::Touch*, const ui::Event*) {
    finishStroke();
}

void CircleForceControl::cancelTracking(const ui::Event*) {
    finishStroke();
}

void CircleForceControl::finishStroke() {
    initialLocation = {0, 0};
    hideLayer();
    stopDisplayLink();
    displayLinkStartTime = 0;
    sendActions(ui::ControlEvents::editingDidEnd);
}

void CircleForceControl::stopDisplayLink() {
    if (!displayLink) return;
    displayLink->setPaused(true);
    displayLink->invalidate();
    displayLink.reset();
}

}  // namespace quillmoren
