/*
 * Moves and sizes a circle overlay. A touch is taken only inside the bounding square, and
 * beginTracking decides once whether it is on the thumb, which resizes, or on the body, which
 * moves. continueTracking then sets the radius from radiusForThumbDrag, or it offsets the frame
 * saved at touch-down by the finger's travel and keeps the old position when positionInsideLimit
 * gives none. Each change goes through updateLayerFrames, which places contentLayer and then lets
 * the subclass place its layers in the same transaction. trackingDidEnd clears the drag state and
 * the tint.
 */
#include "Quillmoren/Controls/CircleOutlineControl.h"

#include <algorithm>
#include <cmath>

namespace quillmoren {

template <class ContentLayer>
CircleOutlineControl<ContentLayer>::CircleOutlineControl(const cg::Rect& frame)
    : LimitControl(frame),
      contentLayer(std::make_shared<ContentLayer>()),
      thumbLayer(std::make_shared<ca::Layer>()) {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    setRoundKnob(*thumbLayer, thumbSpace);
    layer()->addSublayer(contentLayer);
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    radius = defaultRadius;
    updateLayerFrames();
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::updateLayerFrames() {
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, 2 * radius, 2 * radius});
        placeInsideSquare();
    });
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

template <class ContentLayer>
bool CircleOutlineControl<ContentLayer>::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

template <class ContentLayer>
bool CircleOutlineControl<ContentLayer>::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    // The frame is saved before the check so that a move offsets from where the circle stood at
    // touch-down.
    initialFrame = contentLayer->frame();
    // A touch outside the square starts no tracking and sends nothing.
    if (!initialFrame.contains(location)) return false;
    // The touch is converted from the control's layer into the thumb's own space, because the
    // thumb may sit inside a turned carrier layer.
    if (thumbLayer->contains(thumbLayer->convertFrom(location, layer().get())))
        draggingThumb = true;
    else
        draggingForm = true;
    setHeld(true);
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

template <class ContentLayer>
bool CircleOutlineControl<ContentLayer>::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point t = locationInCanvas(touch);
    if (draggingThumb) {
        if (auto resized = radiusForThumbDrag(t)) {
            radius = *resized;
            updateLayerFrames();
        }
    } else if (draggingForm) {
        // Offsetting the saved frame, not the current one, moves the circle by the total travel; a
        // drag of (10, -5) since touch-down shifts the saved frame by exactly that.
        const cg::Rect moved = initialFrame.offsetBy(t.x - initialLocation.x, t.y - initialLocation.y);
        position = positionInsideLimit(moved).value_or(position);
        updateLayerFrames();
    }
    sendActions(ui::ControlEvents::valueChanged | ui::ControlEvents::touchDragInside);
    return true;
}

template <class ContentLayer>
std::optional<double> CircleOutlineControl<ContentLayer>::radiusForThumbDrag(cg::Point touch) const {
    const auto usable = usableLimitRect();
    if (!usable) return std::nullopt;
    const cg::Rect& limit = *usable;
    const cg::Rect frame = contentLayer->frame();
    const cg::Point c{frame.midX(), frame.midY()};
    // Example: centre (100, 100), limit (0, 0, 300, 160), finger at (150, 100): distance 50, room
    // min(60, 100, 100, 200) = 60, radius 50. A finger at (110, 100) gives a distance of 10, which
    // is raised to 24.
    const double distance = std::max(std::hypot(touch.x - c.x, touch.y - c.y), thumbSpace);
    const double room =
        std::min({limit.maxY() - c.y, c.y - limit.minY(), c.x - limit.minX(), limit.maxX() - c.x});
    const double radius = std::min(distance, room);
    // The negated comparison also rejects NaN.
    if (!(radius > 0)) return std::nullopt;
    return radius;
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::trackingDidEnd() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    // Both flags are cleared so the next touch starts with no mode held.
    draggingThumb = false;
    draggingForm = false;
    setHeld(false);
}

// Instantiated here for the two layer types, matching the extern declarations in the header.
template class CircleOutlineControl<ca::Layer>;
template class CircleOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
