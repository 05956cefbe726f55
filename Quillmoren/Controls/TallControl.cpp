#include "Quillmoren/Controls/TallControl.h"

#include <algorithm>

namespace quillmoren {

TallControl::TallControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      highlightColor(accentHighlightColor()),
      highlightLayer(std::make_shared<ca::Layer>()),
      topLineLayer(std::make_shared<ca::Layer>()),
      bottomLineLayer(std::make_shared<ca::Layer>()),
      topCircleLayer(std::make_shared<ca::Layer>()),
      bottomCircleLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void TallControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    highlightLayer->setBackgroundColor(ui::Color::clear());
    topLineLayer->setBackgroundColor(lineColor);
    bottomLineLayer->setBackgroundColor(lineColor);
    setKnobImage(*topCircleLayer, "quillmoren-vetical-knob");
    setKnobImage(*bottomCircleLayer, "quillmoren-vetical-knob");
    for (const auto& sublayer :
         {highlightLayer, topLineLayer, bottomLineLayer, topCircleLayer, bottomCircleLayer})
        layer()->addSublayer(sublayer);
    updateLayerFrames();
}

void TallControl::reset() {
    topPosition = 0.3;
    updateLayerFrames();
    bottomPosition = 0.7;
    updateLayerFrames();
}

void TallControl::reload() {
    updateLayerFrames();
}

void TallControl::updateLayerFrames() {
    const cg::Rect limit = limitRect();
    // Nothing to lay out against (a canvas not yet laid out); the fractions wait.
    if (limit.isNull() || limit.isEmpty()) return;
    const cg::Rect b = bounds();
    withoutAnimation([&] {
        const double top = std::max(limit.minY(), limit.minY() + limit.height() * topPosition);
        const double bottom = std::min(limit.maxY(), limit.minY() + limit.height() * bottomPosition);
        highlightLayer->setFrame({limit.minX(), top, limit.width(), bottom - top});
        topLineLayer->setFrame({b.minX(), top, b.maxX(), 3});
        bottomLineLayer->setFrame({b.minX(), bottom - 3, b.maxX(), 3});
        const double thumbX = limit.midX() - thumbSpace / 2;
        topCircleLayer->setFrame({thumbX, top - thumbSpace / 2, thumbSpace, thumbSpace});
        bottomCircleLayer->setFrame({thumbX, bottom - thumbSpace / 2, thumbSpace, thumbSpace});
    });
}

void TallControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool TallControl::pointInside(cg::Point point, const ui::Event*) const {
    return topCircleLayer->frame().contains(point) || bottomCircleLayer->frame().contains(point) ||
           highlightLayer->frame().contains(point);
}

bool TallControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = touch.location(this);
    initialLocation = location;
    initialFrame = highlightLayer->frame();
    if (topCircleLayer->frame().contains(location))
        draggingTopCircle = true;
    else if (bottomCircleLayer->frame().contains(location))
        draggingBottomCircle = true;
    else if (highlightLayer->frame().contains(location))
        draggingBetweenLines = true;
    else
        return false;
    withoutAnimation([&] { highlightLayer->setBackgroundColor(highlightColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool TallControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Rect limit = limitRect();
    if (!limit.isNull() && !limit.isEmpty()) {
        const double dy = locationInCanvas(touch).y - initialLocation.y;
        const cg::Rect moved = initialFrame.offsetBy(0, dy);
        const double height = limit.height();
        const double least = minimumDistanceBetweenLines / height;
        if (draggingTopCircle) {
            topPosition = std::max((moved.minY() - limit.minY()) / height, 0.0);
            topPosition = std::min(topPosition, bottomPosition - least);
        } else if (draggingBottomCircle) {
            bottomPosition = std::min((moved.maxY() - limit.minY()) / height, 1.0);
            bottomPosition = std::max(bottomPosition, topPosition + least);
        } else if (draggingBetweenLines) {
            const cg::Rect clamped = clampFrame(moved, limit);
            topPosition = (clamped.minY() - limit.minY()) / height;
            bottomPosition = (clamped.maxY() - limit.minY()) / height;
        }
        updateLayerFrames();
    }
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

void TallControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
    sendActions(ui::ControlEvents::editingDidEnd);
}

void TallControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
    sendActions(ui::ControlEvents::editingDidEnd);
}

void TallControl::resetTrackingState() {
    initialLocation = {0, 0};
    draggingTopCircle = false;
    draggingBottomCircle = false;
    draggingBetweenLines = false;
    withoutAnimation([&] { highlightLayer->setBackgroundColor(std::nullopt); });
}

}  // namespace quillmoren
