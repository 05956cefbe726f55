#include "Quillmoren/Controls/MoveControl.h"

namespace quillmoren {

MoveControl::MoveControl(const cg::Rect& frame)
    : LimitControl(frame), highlightLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void MoveControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    highlightLayer->setBackgroundColor(ui::Color::clear());
    highlightLayer->setBorderWidth(3);
    highlightLayer->setBorderColor(ui::Color::clear());
    layer()->addSublayer(highlightLayer);
}

void MoveControl::reset() {
    touchPoint = {0, 0};
    movePoint = {0, 0};
    position = {0.5, 0.5};
    radius = defaultRadius;
    translation = defaultTranslation;
    updateHighlightLayer();
}

void MoveControl::updateHighlightLayer() {
    withoutAnimation([&] {
        highlightLayer->setPosition(pointOfFraction(position));
        highlightLayer->setBounds({0, 0, 2 * radius, 2 * radius});
        highlightLayer->setCornerRadius(radius);
    });
}

void MoveControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateHighlightLayer();
}

// The brush takes every touch on the canvas.
bool MoveControl::pointInside(cg::Point point, const ui::Event*) const {
    return bounds().contains(point);
}

bool MoveControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = touch.location(this);
    initialLocation = location;
    initialFrame = highlightLayer->frame();
    position = fractionOfBounds(location);
    updateHighlightLayer();
    touchPoint = movePoint = fractionOfBounds(location);
    withoutAnimation([&] { highlightLayer->setBorderColor(borderColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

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

void MoveControl::endTracking(const ui::Touch*, const ui::Event*) {
    finishStroke();
}

void MoveControl::cancelTracking(const ui::Event*) {
    finishStroke();
}

void MoveControl::finishStroke() {
    initialLocation = {0, 0};
    withoutAnimation([&] { highlightLayer->setBorderColor(ui::Color::clear()); });
    sendActions(ui::ControlEvents::editingDidEnd);
}

}  // namespace quillmoren
