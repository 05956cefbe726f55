#include "Quillmoren/Controls/SlimControl.h"

#include <algorithm>

namespace quillmoren {

SlimControl::SlimControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      highlightColor(accentHighlightColor()),
      highlightLayer(std::make_shared<ca::Layer>()),
      leftLineLayer(std::make_shared<ca::Layer>()),
      rightLineLayer(std::make_shared<ca::Layer>()),
      leftCircleLayer(std::make_shared<ca::Layer>()),
      rightCircleLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void SlimControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    highlightLayer->setBackgroundColor(ui::Color::clear());
    leftLineLayer->setBackgroundColor(lineColor);
    rightLineLayer->setBackgroundColor(lineColor);
    setKnobImage(*leftCircleLayer, "quillmoren-horizontal-knob");
    setKnobImage(*rightCircleLayer, "quillmoren-horizontal-knob");
    for (const auto& sublayer :
         {highlightLayer, leftLineLayer, rightLineLayer, leftCircleLayer, rightCircleLayer})
        layer()->addSublayer(sublayer);
    updateLayerFrames();
}

void SlimControl::reset() {
    leftPosition = 0.3;
    updateLayerFrames();
    rightPosition = 0.7;
    updateLayerFrames();
}

void SlimControl::reload() {
    updateLayerFrames();
}

void SlimControl::updateLayerFrames() {
    const cg::Rect limit = limitRect();
    // Nothing to lay out against (a canvas not yet laid out); the fractions wait.
    if (limit.isNull() || limit.isEmpty()) return;
    const cg::Rect b = bounds();
    withoutAnimation([&] {
        const double left = std::max(limit.minX(), limit.minX() + limit.width() * leftPosition);
        const double right = std::min(limit.maxX(), limit.minX() + limit.width() * rightPosition);
        highlightLayer->setFrame({left, limit.minY(), right - left, limit.height()});
        leftLineLayer->setFrame({left, b.minY(), 3, b.maxY()});
        rightLineLayer->setFrame({right - 3, b.minY(), 3, b.maxY()});
        const double thumbY = limit.midY() - thumbSpace / 2;
        leftCircleLayer->setFrame({left - thumbSpace / 2, thumbY, thumbSpace, thumbSpace});
        rightCircleLayer->setFrame({right - thumbSpace / 2, thumbY, thumbSpace, thumbSpace});
    });
}

void SlimControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool SlimControl::pointInside(cg::Point point, const ui::Event*) const {
    return leftCircleLayer->frame().contains(point) || rightCircleLayer->frame().contains(point) ||
           highlightLayer->frame().contains(point);
}

bool SlimControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = touch.location(this);
    initialLocation = location;
    initialFrame = highlightLayer->frame();
    if (leftCircleLayer->frame().contains(location))
        draggingLeftCircle = true;
    else if (rightCircleLayer->frame().contains(location))
        draggingRightCircle = true;
    else if (highlightLayer->frame().contains(location))
        draggingBetweenLines = true;
    else
        return false;
    withoutAnimation([&] { highlightLayer->setBackgroundColor(highlightColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool SlimControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Rect limit = limitRect();
    if (!limit.isNull() && !limit.isEmpty()) {
        const double dx = locationInCanvas(touch).x - initialLocation.x;
        const cg::Rect moved = initialFrame.offsetBy(dx, 0);
        const double width = limit.width();
        const double least = minimumDistanceBetweenLines / width;
        if (draggingLeftCircle) {
            leftPosition = std::max((moved.minX() - limit.minX()) / width, 0.0);
            leftPosition = std::min(leftPosition, rightPosition - least);
        } else if (draggingRightCircle) {
            rightPosition = std::min((moved.maxX() - limit.minX()) / width, 1.0);
            rightPosition = std::max(rightPosition, leftPosition + least);
        } else if (draggingBetweenLines) {
            const cg::Rect clamped = clampFrame(moved, limit);
            leftPosition = (clamped.minX() - limit.minX()) / width;
            rightPosition = (clamped.maxX() - limit.minX()) / width;
        }
        updateLayerFrames();
    }
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

void SlimControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void SlimControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void SlimControl::resetTrackingState() {
    initialLocation = {0, 0};
    draggingLeftCircle = false;
    draggingRightCircle = false;
    draggingBetweenLines = false;
    withoutAnimation([&] { highlightLayer->setBackgroundColor(std::nullopt); });
}

}  // namespace quillmoren
