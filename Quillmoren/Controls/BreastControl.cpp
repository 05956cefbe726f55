#include "Quillmoren/Controls/BreastControl.h"

#include <numbers>

namespace quillmoren {

BreastControl::BreastControl(const cg::Rect& frame)
    : LimitControl(frame),
      borderColor(accentColor()),
      highlightColor(accentHighlightColor()),
      contentLayer(std::make_shared<ca::Layer>()),
      highlightLayer(std::make_shared<ca::Layer>()),
      circleLayer(std::make_shared<ca::Layer>()),
      rotatioLayer(std::make_shared<ca::Layer>()),
      thumbLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void BreastControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    highlightLayer->setBackgroundColor(ui::Color::clear());
    contentLayer->addSublayer(highlightLayer);

    circleLayer->setBackgroundColor(ui::Color::clear());
    circleLayer->setBorderWidth(3);
    circleLayer->setBorderColor(borderColor);
    contentLayer->addSublayer(circleLayer);

    rotatioLayer->setAffineTransform(cg::AffineTransform::makeRotation(-std::numbers::pi / 4));
    contentLayer->addSublayer(rotatioLayer);

    // Turned back by the same angle so the knob image shows upright.
    thumbLayer->setAffineTransform(cg::AffineTransform::makeRotation(std::numbers::pi / 4));
    setKnobImage(*thumbLayer, "quillmoren-diagonal-knob");
    thumbLayer->setBackgroundColor(ui::Color::white());
    thumbLayer->setCornerRadius(thumbSpace / 2);
    rotatioLayer->addSublayer(thumbLayer);

    layer()->addSublayer(contentLayer);
}

void BreastControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    radius = defaultRadius;
    updateLayerFrames();
}

void BreastControl::reload() {
    position = positionInsideLimit(contentLayer->frame());
    updateLayerFrames();
}

void BreastControl::updateLayerFrames() {
    withoutAnimation([&] {
        const double r = radius;
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, 2 * r, 2 * r});
        for (auto* disc : {highlightLayer.get(), circleLayer.get()}) {
            disc->setPosition({r, r});
            disc->setBounds({0, 0, 2 * r, 2 * r});
            disc->setCornerRadius(r);
        }
        const cg::Rect box = contentLayer->bounds();
        rotatioLayer->setPosition({box.width() / 2, box.height() / 2});
        rotatioLayer->setBounds({0, 0, box.width(), box.height()});
        // The bottom of the circle in the turned carrier: on screen, the rim
        // at 45° below the horizontal to the right of the centre.
        const cg::Rect carrier = rotatioLayer->bounds();
        thumbLayer->setPosition({carrier.midX(), carrier.maxY()});
        thumbLayer->setBounds({0, 0, thumbSpace, thumbSpace});
    });
}

void BreastControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool BreastControl::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

bool BreastControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    if (!initialFrame.contains(location)) return false;
    if (thumbLayer->contains(thumbLayer->convertFrom(location, layer().get())))
        draggingThumb = true;
    else
        draggingForm = true;
    withoutAnimation([&] { highlightLayer->setBackgroundColor(highlightColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool BreastControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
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

void BreastControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void BreastControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void BreastControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingThumb = false;
    draggingForm = false;
    withoutAnimation([&] { highlightLayer->setBackgroundColor(std::nullopt); });
}

}  // namespace quillmoren
