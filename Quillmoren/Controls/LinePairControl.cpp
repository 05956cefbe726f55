/*
 * Lays out two lines, their thumbs and the band between them from two fractions, first.position
 * and second.position, of the limit rectangle along one axis, and changes those fractions under a
 * drag. Layout and drag are written for vertical lines, and for horizontal ones oriented swaps x
 * and y on the way in and again on the way out. The band is tinted from touch-down until the drag
 * ends, and the events given at construction are sent at that end.
 */
#include "Quillmoren/Controls/LinePairControl.h"

#include <algorithm>

namespace quillmoren {

LinePairControl::LinePairControl(const cg::Rect& frame, Axis axis, const std::string& knobImage,
                                 ui::ControlEvents eventsWhenLetGo)
    : LimitControl(frame),
      lineColor(accentColor()),
      highlightColor(accentHighlightColor()),
      highlightLayer(std::make_shared<ca::Layer>()),
      axis_(axis),
      eventsWhenLetGo_(eventsWhenLetGo) {
    setupLayers(knobImage);
}

void LinePairControl::setupLayers(const std::string& knobImage) {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    highlightLayer->setBackgroundColor(ui::Color::clear());
    first.lineLayer->setBackgroundColor(lineColor);
    second.lineLayer->setBackgroundColor(lineColor);
    setKnobImage(*first.circleLayer, knobImage);
    setKnobImage(*second.circleLayer, knobImage);
    for (const auto& sublayer :
         {highlightLayer, first.lineLayer, second.lineLayer, first.circleLayer, second.circleLayer})
        layer()->addSublayer(sublayer);
    // With no usable limit rectangle yet, this call lays out nothing, and layoutSubviews or reload
    // lays the layers out later.
    updateLayerFrames();
}

cg::Rect LinePairControl::oriented(const cg::Rect& rect) const {
    if (axis_ == Axis::x) return rect;
    // Swapping twice gives the rectangle back, which is why the same call also turns a result back
    // into control coordinates.
    return {rect.origin.y, rect.origin.x, rect.size.height, rect.size.width};
}

cg::Point LinePairControl::oriented(cg::Point point) const {
    if (axis_ == Axis::x) return point;
    return {point.y, point.x};
}

void LinePairControl::reset() {
    first.position = 0.3;
    updateLayerFrames();
    second.position = 0.7;
    updateLayerFrames();
}

void LinePairControl::reload() {
    updateLayerFrames();
}

// Written for vertical lines; `oriented` turns it for horizontal ones.
void LinePairControl::updateLayerFrames() {
    // Nothing to lay out against (a canvas not yet laid out, the photo off
    // it); the fractions wait.
    const auto limitNow = usableLimitRect();
    if (!limitNow) return;
    const cg::Rect limit = oriented(*limitNow);
    const cg::Rect b = oriented(bounds());
    withoutAnimation([&] {
        const double near = std::max(limit.minX(), limit.minX() + limit.width() * first.position);
        // With the limit running from x 50 to 350 and fractions of 0.3 and 0.7, near is 140 and
        // far is 260, giving a band 120 wide.
        const double far = std::min(limit.maxX(), limit.minX() + limit.width() * second.position);
        highlightLayer->setFrame(oriented({near, limit.minY(), far - near, limit.height()}));
        // The lines run the control's whole length, just inside the band.
        first.lineLayer->setFrame(oriented({near, b.minY(), 3, b.maxY()}));
        second.lineLayer->setFrame(oriented({far - 3, b.minY(), 3, b.maxY()}));
        // Each thumb is centred on its side of the band, halfway along it.
        const double thumbY = limit.midY() - thumbSpace / 2;
        first.circleLayer->setFrame(oriented({near - thumbSpace / 2, thumbY, thumbSpace, thumbSpace}));
        second.circleLayer->setFrame(oriented({far - thumbSpace / 2, thumbY, thumbSpace, thumbSpace}));
    });
}

void LinePairControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool LinePairControl::pointInside(cg::Point point, const ui::Event*) const {
    return first.circleLayer->frame().contains(point) || second.circleLayer->frame().contains(point) ||
           highlightLayer->frame().contains(point);
}

bool LinePairControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = touch.location(this);
    initialLocation = location;
    initialFrame = highlightLayer->frame();
    // The thumbs are tested before the band, so a thumb that overlaps the band takes the touch.
    if (first.circleLayer->frame().contains(location))
        first.dragging = true;
    else if (second.circleLayer->frame().contains(location))
        second.dragging = true;
    else if (highlightLayer->frame().contains(location))
        draggingBetweenLines = true;
    else
        return false;
    // The tint goes on only after a part has been hit, so a touch that misses everything leaves
    // the band untinted.
    withoutAnimation([&] { highlightLayer->setBackgroundColor(highlightColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

// Only the finger's move across the lines counts. A thumb stops at the
// limit rectangle's side and at the least distance from the other line; the
// band moves whole and stops at the sides.
bool LinePairControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    if (const auto limitNow = usableLimitRect()) {
        const cg::Rect limit = oriented(*limitNow);
        const double d = oriented(locationInCanvas(touch)).x - oriented(initialLocation).x;
        const cg::Rect moved = oriented(initialFrame).offsetBy(d, 0);
        const double length = limit.width();
        // This is the least gap as a fraction. Across 300 points it is 0.08, so with the second
        // line at 0.7 the first line stops at 0.62.
        const double least = minimumDistanceBetweenLines / length;
        if (first.dragging) {
            first.position = std::max((moved.minX() - limit.minX()) / length, 0.0);
            // This is applied after the floor of 0, so the least gap wins when the two limits
            // clash.
            first.position = std::min(first.position, second.position - least);
        } else if (second.dragging) {
            second.position = std::min((moved.maxX() - limit.minX()) / length, 1.0);
            second.position = std::max(second.position, first.position + least);
        } else if (draggingBetweenLines) {
            // The frame clamp keeps the band's width, so both lines move together and stop at the
            // sides.
            const cg::Rect clamped = clampFrame(moved, limit);
            first.position = (clamped.minX() - limit.minX()) / length;
            second.position = (clamped.maxX() - limit.minX()) / length;
        }
        updateLayerFrames();
    }
    // This is sent even when there was no usable limit and nothing moved, and the drag always
    // continues.
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

void LinePairControl::trackingDidEnd() {
    initialLocation = {0, 0};
    first.dragging = false;
    second.dragging = false;
    draggingBetweenLines = false;
    withoutAnimation([&] { highlightLayer->setBackgroundColor(std::nullopt); });
    // Sends the events given at construction, if any were given.
    if (!eventsWhenLetGo_.isEmpty()) sendActions(eventsWhenLetGo_);
}

}  // namespace quillmoren
