/*
 * Draws a head outline on a shape layer centred at a position held as fractions of the control's
 * bounds, turned by rotationAngle and scaled to radius, with a round knob at the turned lower
 * right corner of its bounding square. updateLayerFrames rebuilds every layer from position,
 * radius and rotationAngle, so each change to them is followed by that call. A touch on the knob
 * turns and resizes the outline together, and a touch on the outline moves it with its centre held
 * inside the limit rectangle. beginTracking stores the touch-down state, continueTracking reads
 * it, and trackingDidEnd clears it.
 */
#include "Quillmoren/Controls/HeadControl.h"

#include <algorithm>
#include <cmath>

namespace quillmoren {

HeadControl::HeadControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      contentLayer(std::make_shared<ca::ShapeLayer>()),
      rotateThumbLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void HeadControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    setOutlineStroke(*contentLayer, lineColor);
    layer()->addSublayer(contentLayer);

    setRoundKnob(*rotateThumbLayer, thumbSize);
    layer()->addSublayer(rotateThumbLayer);
}

cg::Path HeadControl::headPath(double radius) {
    cg::Path path;
    path.move({32, 107});
    path.addCurve({137, 2}, {32, 49}, {79, 2});
    path.addCurve({242, 107}, {195, 2}, {242, 49});
    path.addLine({242, 122.3});
    path.addCurve({270.9, 170}, {256.1, 124.1}, {276.9, 134.2});
    path.addCurve({240.7, 213.8}, {268.2, 186.5}, {255.1, 201.7});
    path.addCurve({137, 302}, {232.6, 263.8}, {189.3, 302});
    path.addCurve({33.3, 213.8}, {84.7, 302}, {41.4, 263.8});
    path.addCurve({3.1, 170}, {18.9, 201.7}, {5.8, 186.5});
    path.addCurve({32, 122.3}, {-2.9, 134.2}, {17.9, 124.1});
    path.addLine({32, 107});
    path.closeSubpath();
    // The design square is 300 wide, so scale = 2 × radius / 300. At the default radius of 60 the
    // scale is 0.4, and the outline fits a 120-point square.
    const double scale = 2 * radius / 300;
    return path.copy(cg::AffineTransform::makeScale(scale, scale));
}

void HeadControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    radius = defaultRadius;
    updateLayerFrames();
}

cg::Point HeadControl::knobOffset() const {
    return cg::apply(contentLayer->affineTransform(), cg::Point{radius, radius});
}

void HeadControl::updateLayerFrames() {
    withoutAnimation([&] {
        const cg::Point c = centre();
        contentLayer->setPosition(c);
        contentLayer->setBounds({0, 0, 2 * radius, 2 * radius});
        contentLayer->setCornerRadius(radius);
        contentLayer->setPath(headPath(radius));
        // The turn is set before knobOffset runs below, because knobOffset reads the turn back
        // from this layer's transform.
        contentLayer->setAffineTransform(cg::AffineTransform::makeRotation(rotationAngle));

        const cg::Point k = knobOffset();
        rotateThumbLayer->setPosition({c.x + k.x, c.y + k.y});
        rotateThumbLayer->setBounds({0, 0, thumbSize, thumbSize});
    });
}

void HeadControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool HeadControl::pointInside(cg::Point point, const ui::Event*) const {
    return rotateThumbLayer->frame().contains(point) || contentLayer->frame().contains(point);
}

bool HeadControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    initialRotationAngle = rotationAngle;
    // The knob is tested before the outline, so where the two overlap the touch turns and resizes
    // the outline rather than moving it.
    if (rotateThumbLayer->frame().contains(location)) {
        draggingRotation = true;
        const cg::Point c = centre();
        const cg::Point k = knobOffset();
        // This is the knob's offset from the finger, kept so the knob does not jump onto the
        // finger's exact point during the drag.
        initialDeltaX = c.x + k.x - location.x;
        initialDeltaY = c.y + k.y - location.y;
    } else if (contentLayer->frame().contains(location)) {
        draggingForm = true;
    } else {
        return false;
    }
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool HeadControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point t = locationInCanvas(touch);
    const cg::Point c = centre();
    if (draggingRotation) {
        // Where the knob would be if it kept its offset to the finger.
        const cg::Point knob{t.x + initialDeltaX, t.y + initialDeltaY};
        rotationAngle = turnFollowingKnob(c, knob, initialLocation, initialRotationAngle);
        updateLayerFrames();
        // The knob sits at the square's corner, radius × √2 from the centre, so dividing by √2
        // gives the radius. A knob 100 away gives a radius of about 70.7, and the floor of 40
        // keeps the radius at about 28.3 or more.
        radius = std::max(std::hypot(knob.x - c.x, knob.y - c.y), minimumKnobDistance) / std::sqrt(2.0);
        updateLayerFrames();
    } else if (draggingForm) {
        const cg::Rect moved = initialFrame.offsetBy(t.x - initialLocation.x, t.y - initialLocation.y);
        // Without a usable limit rectangle the old position is kept, so the outline stays where it
        // is.
        position = positionWithCentreInsideLimit(moved).value_or(position);
        updateLayerFrames();
    } else {
        return false;
    }
    sendActions(ui::ControlEvents::valueChanged | ui::ControlEvents::touchDragInside);
    return true;
}

void HeadControl::trackingDidEnd() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    initialRotationAngle = 0;
    initialDeltaX = 0;
    initialDeltaY = 0;
    draggingRotation = false;
    draggingForm = false;
}

}  // namespace quillmoren
