#include "Quillmoren/Controls/EyeControl.h"

namespace quillmoren {

EyeControl::EyeControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      contentLayer(std::make_shared<ca::ShapeLayer>()),
      thumbLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void EyeControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    contentLayer->setFillColor(ui::Color::clear());
    contentLayer->setStrokeColor(lineColor);
    contentLayer->setLineWidth(3);
    setKnobImage(*thumbLayer, "quillmoren-diagonal-knob");
    thumbLayer->setBackgroundColor(ui::Color::white());
    thumbLayer->setCornerRadius(thumbSpace / 2);
    contentLayer->addSublayer(thumbLayer);
    layer()->addSublayer(contentLayer);
}

cg::Path EyeControl::eyePath(double radius) {
    cg::Path path;
    path.move({60, 98});
    path.addCurve({119.5, 60.5}, {89.6, 98}, {119.5, 75.7});
    path.addCurve({60, 23}, {119.5, 45.3}, {89.6, 23});
    path.addCurve({1, 60.5}, {30.4, 23}, {1, 45.3});
    path.addCurve({60, 98}, {1, 75.7}, {30.4, 98});
    path.closeSubpath();
    const double scale = 2 * radius / 120;
    return path.copy(cg::AffineTransform::makeScale(scale, scale));
}

void EyeControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    radius = defaultRadius;
    updateLayerFrames();
}

void EyeControl::updateLayerFrames() {
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, 2 * radius, 2 * radius});
        contentLayer->setCornerRadius(radius);
        contentLayer->setPath(eyePath(radius));
        const cg::Rect box = contentLayer->bounds();
        thumbLayer->setPosition({box.maxX() - thumbSpace, box.maxY() - thumbSpace});
        thumbLayer->setBounds({0, 0, thumbSpace, thumbSpace});
    });
}

void EyeControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool EyeControl::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

bool EyeControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    if (!initialFrame.contains(location)) return false;
    if (thumbLayer->contains(thumbLayer->convertFrom(location, layer().get())))
        draggingThumb = true;
    else
        draggingForm = true;
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool EyeControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point t = locationInCanvas(touch);
    if (draggingThumb) {
        if (auto resized = radiusForThumbDrag(contentLayer->frame(), t, thumbSpace, limitRect())) {
            radius = *resized;
            updateLayerFrames();
        }
    } else if (draggingForm) {
        const cg::Rect moved = initialFrame.offsetBy(t.x - initialLocation.x, t.y - initialLocation.y);
        position = positionInsideLimit(moved);
        updateLayerFrames();
    }
    sendActions(ui::ControlEvents::valueChanged | ui::ControlEvents::touchDragInside);
    return true;
}

void EyeControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void EyeControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void EyeControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingThumb = false;
    draggingForm = false;
}

}  // namespace quillmoren
