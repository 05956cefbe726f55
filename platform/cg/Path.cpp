/*
 * Builds a path as a list of steps, each a type with up to three points, and answers queries from
 * that list. The building methods append steps only while hasCurrentPoint_ is set, which move and
 * a non-empty addPath turn on and nothing here turns off. subpathStart_ follows the last move so
 * that a close can report where it ends. Stroking and hit testing hand the steps to QPainterPath,
 * and stroking reads Qt's result back into a new Path.
 */
#include "platform/cg/Path.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>

#include "platform/cg/qt/QtConversions.h"

namespace cg {
namespace {

// The distance of a cubic's control points from the ends that makes a quarter
// circle.
constexpr double kappa = 0.5522847498307936;

QPointF toQ(Point p) { return {p.x, p.y}; }

}  // namespace

std::size_t PathElement::pointCount() const {
    switch (type) {
        case PathElementType::moveToPoint:
        case PathElementType::addLineToPoint: return 1;
        case PathElementType::addQuadCurveToPoint: return 2;
        case PathElementType::addCurveToPoint: return 3;
        case PathElementType::closeSubpath: return 0;
    }
    // Reached only for a value outside the enumerators; such a step uses no points.
    return 0;
}

// Only the points the step uses are compared, so stale values in unused slots never make two equal
// steps differ; Path's defaulted == compares its element vectors through this.
bool PathElement::operator==(const PathElement& other) const {
    if (type != other.type) return false;
    for (std::size_t i = 0; i < pointCount(); ++i)
        if (points[i] != other.points[i]) return false;
    return true;
}

void Path::move(Point to) {
    elements_.push_back({PathElementType::moveToPoint, {to}});
    subpathStart_ = to;
    hasCurrentPoint_ = true;
}

void Path::addLine(Point to) {
    // Without a preceding move the line is dropped silently rather than starting from the origin.
    if (!hasCurrentPoint_) return;
    elements_.push_back({PathElementType::addLineToPoint, {to}});
}

void Path::addQuadCurve(Point to, Point control) {
    if (!hasCurrentPoint_) return;
    // The control point is stored first and the end point last, the order currentPoint and
    // toQPainterPath read.
    elements_.push_back({PathElementType::addQuadCurveToPoint, {control, to}});
}

void Path::addCurve(Point to, Point control1, Point control2) {
    if (!hasCurrentPoint_) return;
    elements_.push_back({PathElementType::addCurveToPoint, {control1, control2, to}});
}

void Path::closeSubpath() {
    // back() is reached only with hasCurrentPoint_ set, which happens only after a step was
    // appended. Two closes in a row collapse into one.
    if (!hasCurrentPoint_ || elements_.back().type == PathElementType::closeSubpath) return;
    elements_.push_back({PathElementType::closeSubpath, {}});
}

void Path::addRect(const Rect& rect) {
    // A null rectangle adds nothing and leaves the current point as it was.
    if (rect.isNull()) return;
    move({rect.minX(), rect.minY()});
    addLine({rect.maxX(), rect.minY()});
    addLine({rect.maxX(), rect.maxY()});
    addLine({rect.minX(), rect.maxY()});
    closeSubpath();
}

void Path::addEllipse(const Rect& rect) {
    if (rect.isNull()) return;
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    const double cx = rect.midX(), cy = rect.midY();
    // Each quarter runs between two axis ends, with its controls offset by kappa times the radius.
    // For rect (0, 0, 100, 50): rx 50, ry 25, centre (50, 25), kx ≈ 27.6, ky ≈ 13.8; the path
    // starts at (100, 25) and the first curve ends at (50, 50) through controls (100, 38.8) and
    // (77.6, 50).
    const double kx = rx * kappa, ky = ry * kappa;
    move({cx + rx, cy});
    addCurve({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    addCurve({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    addCurve({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    addCurve({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    closeSubpath();
}

void Path::addPath(const Path& other, const AffineTransform& transform) {
    for (const PathElement& element : other.elements_) {
        PathElement moved = element;
        // Every used point goes through the transform; unused slots are copied unchanged.
        for (std::size_t i = 0; i < element.pointCount(); ++i) moved.points[i] = apply(transform, element.points[i]);
        elements_.push_back(moved);
        // Only a move resets subpathStart_, so a later close returns to the last transformed move.
        if (moved.type == PathElementType::moveToPoint) subpathStart_ = moved.points[0];
    }
    // The other path's steps are appended even when this path has no current point, so a line at
    // their head is kept.
    if (!other.elements_.empty()) hasCurrentPoint_ = true;
}

Point Path::currentPoint() const {
    if (elements_.empty()) return {};
    const PathElement& last = elements_.back();
    // After a close the pen is back at the subpath's start, which no step holds as its last point.
    if (last.type == PathElementType::closeSubpath) return subpathStart_;
    // The end point is the last used slot: index 0 for a move or line, 1 for a quadratic, 2 for a
    // cubic.
    return last.points[last.pointCount() - 1];
}

Rect Path::boundingBox() const {
    if (elements_.empty()) return Rect::null();
    // Starting from +∞ and −∞ lets the first point set all four bounds; a path holding one move at
    // (3, 4) gives Rect(3, 4, 0, 0).
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    for (const PathElement& element : elements_) {
        for (std::size_t i = 0; i < element.pointCount(); ++i) {
            const Point p = element.points[i];
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Path Path::copy(const AffineTransform& transform) const {
    Path result;
    result.addPath(*this, transform);
    // addPath sets hasCurrentPoint_ only when steps exist and moves subpathStart_ only on a move;
    // copying both fields gives the copy the source's state, transformed.
    result.hasCurrentPoint_ = hasCurrentPoint_;
    result.subpathStart_ = apply(transform, subpathStart_);
    return result;
}

Path Path::copyStroking(double lineWidth, LineCap cap, LineJoin join, double miterLimit,
                        const AffineTransform& transform) const {
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    stroker.setCapStyle(qt::capStyle(cap));
    stroker.setJoinStyle(qt::joinStyle(join));
    stroker.setMiterLimit(miterLimit);
    // The outline is made in the path's own coordinates and only then transformed, so a scaling
    // transform scales the width too: lineWidth 2 under a scale of 3 gives an outline 6 units
    // wide.
    return fromQPainterPath(stroker.createStroke(toQPainterPath())).copy(transform);
}

bool Path::contains(Point point, bool evenOdd) const {
    QPainterPath path = toQPainterPath();
    // evenOdd selects Qt's odd-even rule; otherwise non-zero winding decides which points are
    // inside.
    path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return path.contains(toQ(point));
}

QPainterPath Path::toQPainterPath() const {
    QPainterPath path;
    for (const PathElement& e : elements_) {
        switch (e.type) {
            case PathElementType::moveToPoint: path.moveTo(toQ(e.points[0])); break;
            case PathElementType::addLineToPoint: path.lineTo(toQ(e.points[0])); break;
            case PathElementType::addQuadCurveToPoint: path.quadTo(toQ(e.points[0]), toQ(e.points[1])); break;
            case PathElementType::addCurveToPoint:
                path.cubicTo(toQ(e.points[0]), toQ(e.points[1]), toQ(e.points[2]));
                break;
            case PathElementType::closeSubpath: path.closeSubpath(); break;
        }
    }
    return path;
}

Path Path::fromQPainterPath(const QPainterPath& path) {
    Path result;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            // move and addLine keep their usual rules here, so a line before any move in Qt's list
            // is dropped.
            case QPainterPath::MoveToElement: result.move({e.x, e.y}); break;
            case QPainterPath::LineToElement: result.addLine({e.x, e.y}); break;
            case QPainterPath::CurveToElement:
                // Qt keeps a cubic as a CurveTo holding the first control point, then two data
                // elements holding the second control point and the end; the three are read
                // together and the loop skips the data. A CurveTo without two elements after it
                // adds nothing. Qt has no quadratic element type, so a path read back holds only
                // cubics.
                if (i + 2 < count) {
                    const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                    result.addCurve({end.x, end.y}, {e.x, e.y}, {c2.x, c2.y});
                    i += 2;
                }
                break;
            // Data elements are consumed with their CurveTo; one met on its own is ignored.
            case QPainterPath::CurveToDataElement: break;
        }
    }
    return result;
}

}  // namespace cg
