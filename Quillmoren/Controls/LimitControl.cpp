/*
 * Holds the rules every canvas control shares: finding the limit rectangle from the data source,
 * converting between points and fractions of the bounds, clamping frames or centres into the
 * limit, and computing the turn that follows a dragged knob. Ending a touch and cancelling one
 * both lead to trackingDidEnd.
 */
#include "Quillmoren/Controls/LimitControl.h"

#include <algorithm>
#include <cmath>

#include "platform/ns/FatalError.h"
#include "platform/ui/Window.h"

namespace quillmoren {

LimitControl::LimitControl(const cg::Rect& frame) : ui::Control(frame) {}

void LimitControl::reset() {
    ns::fatalError("Subclasses must override the reset() method");
}

void LimitControl::reload() {
    ns::fatalError("Subclasses must override the reload() method");
}

cg::Rect LimitControl::limitRect() const {
    // The data source is held weakly, and once it is gone the control's own bounds serve as the
    // limit.
    if (auto source = dataSource.lock()) return source->bounds().intersection(source->limitFrame());
    return bounds();
}

std::optional<cg::Rect> LimitControl::usableLimitRect() const {
    const auto finite = [](const cg::Rect& r) {
        return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
               std::isfinite(r.size.height);
    };
    // The photo's frame itself is checked here, not only the intersection computed below.
    if (auto source = dataSource.lock(); source && !finite(source->limitFrame())) return std::nullopt;
    const cg::Rect limit = limitRect();
    if (limit.isEmpty() || !finite(limit)) return std::nullopt;
    return limit;
}

void LimitControl::letGo() {
    if (!isTracking()) return;
    if (ui::Window* shownIn = window()) shownIn->cancelTouchesIn(*this);
}

void LimitControl::endTracking(const ui::Touch*, const ui::Event*) {
    trackingDidEnd();
}

void LimitControl::cancelTracking(const ui::Event*) {
    trackingDidEnd();
}

cg::Point LimitControl::locationInCanvas(const ui::Touch& touch) const {
    return touch.location(superview());
}

cg::Point LimitControl::fractionOfBounds(cg::Point point) const {
    const cg::Rect b = bounds();
    return {point.x / b.width(), point.y / b.height()};
}

cg::Point LimitControl::pointOfFraction(cg::Point fraction) const {
    const cg::Rect b = bounds();
    return {fraction.x * b.width(), fraction.y * b.height()};
}

cg::Rect LimitControl::clampFrame(const cg::Rect& frame, const cg::Rect& limit) {
    cg::Rect clamped = frame;
    // The min is applied before the max, so the limit's left edge wins when the frame is wider
    // than the limit. With the limit running from 0 to 300, a frame 100 wide at x 250 moves to
    // 200, and a frame 400 wide moves to 0.
    clamped.origin.x = std::max(limit.minX(), std::min(limit.maxX() - frame.width(), frame.origin.x));
    clamped.origin.y = std::max(limit.minY(), std::min(limit.maxY() - frame.height(), frame.origin.y));
    return clamped;
}

cg::Point LimitControl::clampCentre(const cg::Rect& frame, const cg::Rect& limit) {
    double cx = frame.midX();
    double cy = frame.midY();
    cx = cx < limit.minX() ? limit.minX() : std::min(cx, limit.maxX());
    cy = cy < limit.minY() ? limit.minY() : std::min(cy, limit.maxY());
    return {cx, cy};
}

std::optional<cg::Point> LimitControl::positionInsideLimit(const cg::Rect& frame) const {
    const auto limit = usableLimitRect();
    if (!limit) return std::nullopt;
    const cg::Rect clamped = clampFrame(frame, *limit);
    return fractionOfBounds({clamped.midX(), clamped.midY()});
}

std::optional<cg::Point> LimitControl::positionWithCentreInsideLimit(const cg::Rect& frame) const {
    const auto limit = usableLimitRect();
    if (!limit) return std::nullopt;
    return fractionOfBounds(clampCentre(frame, *limit));
}

double LimitControl::turnFollowingKnob(cg::Point centre, cg::Point knobTarget, cg::Point touchDown,
                                       double turnAtTouchDown) {
    // The turn is the angle of the knob target about the centre minus the angle of the touch-down
    // point. With centre (0, 0), touch-down (10, 0) and target (0, 10), the turn grows by π/2.
    return std::atan2(knobTarget.y - centre.y, knobTarget.x - centre.x) -
           std::atan2(touchDown.y - centre.y, touchDown.x - centre.x) + turnAtTouchDown;
}

}  // namespace quillmoren
