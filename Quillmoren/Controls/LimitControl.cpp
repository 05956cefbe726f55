#include "Quillmoren/Controls/LimitControl.h"

#include <algorithm>
#include <cmath>

#include "platform/ns/FatalError.h"

namespace quillmoren {

LimitControl::LimitControl(const cg::Rect& frame) : ui::Control(frame) {}

void LimitControl::reset() {
    ns::fatalError("Subclasses must override the reset() method");
}

void LimitControl::reload() {
    ns::fatalError("Subclasses must override the reload() method");
}

cg::Rect LimitControl::limitRect() const {
    if (auto source = dataSource.lock()) return source->bounds().intersection(source->limitFrame());
    return bounds();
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

cg::Point LimitControl::positionInsideLimit(const cg::Rect& frame) const {
    const cg::Rect clamped = clampFrame(frame, limitRect());
    return fractionOfBounds({clamped.midX(), clamped.midY()});
}

cg::Point LimitControl::positionWithCentreInsideLimit(const cg::Rect& frame) const {
    return fractionOfBounds(clampCentre(frame, limitRect()));
}

std::optional<double> LimitControl::radiusForThumbDrag(const cg::Rect& frame, cg::Point touch, double least,
                                                       const cg::Rect& limit) {
    const cg::Point c{frame.midX(), frame.midY()};
    const double distance = std::max(std::hypot(touch.x - c.x, touch.y - c.y), least);
    const double room =
        std::min({limit.maxY() - c.y, c.y - limit.minY(), c.x - limit.minX(), limit.maxX() - c.x});
    const double radius = std::min(distance, room);
    if (!(radius > 0)) return std::nullopt;
    return radius;
}

bool LimitControl::acceptsOutline(const cg::Rect& candidate, const cg::Rect& limit, double minimumWidth,
                                  double heightAbove) {
    return candidate.minX() > limit.minX() && candidate.maxX() <= limit.maxX() &&
           candidate.minY() >= limit.minY() && candidate.maxY() <= limit.maxY() &&
           candidate.size.width >= minimumWidth && candidate.size.height > heightAbove;
}

cg::Rect LimitControl::resizedByEdge(const cg::Rect& start, Edge edge, double dx, double dy) {
    const auto [x, y] = start.origin;
    const auto [w, h] = start.size;
    switch (edge) {
        case Edge::top:
            return {x, y + dy, w, h - 2 * dy};
        case Edge::bottom:
            return {x, y - dy, w, h + 2 * dy};
        case Edge::left:
            return {x + dx, y, w - 2 * dx, h};
        case Edge::right:
            return {x - dx, y, w + 2 * dx, h};
    }
    return start;
}

void LimitControl::placeEdgeThumbs(ca::Layer& top, ca::Layer& bottom, ca::Layer& left, ca::Layer& right,
                                   cg::Size size, double side) {
    const double w = size.width;
    const double h = size.height;
    top.setFrame({(w - side) / 2, 0, side, side});
    bottom.setFrame({(w - side) / 2, h - side, side, side});
    left.setFrame({0, (h - side) / 2, side, side});
    right.setFrame({w - side, (h - side) / 2, side, side});
}

std::optional<LimitControl::Edge> LimitControl::edgeThumbAt(cg::Point location, const ca::Layer& top,
                                                            const ca::Layer& bottom, const ca::Layer& left,
                                                            const ca::Layer& right) const {
    const std::pair<const ca::Layer*, Edge> thumbs[] = {
        {&top, Edge::top}, {&bottom, Edge::bottom}, {&left, Edge::left}, {&right, Edge::right}};
    for (const auto& [thumb, edge] : thumbs)
        if (thumb->contains(thumb->convertFrom(location, layer().get()))) return edge;
    return std::nullopt;
}

void LimitControl::applyOutlineCandidate(const cg::Rect& candidate, bool movingBody, double minimumWidth,
                                         double heightAbove, cg::Point& position,
                                         cg::Size& contentSize) const {
    if (acceptsOutline(candidate, limitRect(), minimumWidth, heightAbove)) {
        contentSize = candidate.size;
        position = fractionOfBounds({candidate.midX(), candidate.midY()});
    } else if (movingBody) {
        position = positionInsideLimit(candidate);
    }
}

}  // namespace quillmoren
