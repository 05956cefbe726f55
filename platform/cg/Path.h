#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/cg/Geometry.h"

class QPainterPath;

namespace cg {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

enum class PathElementType { moveToPoint, addLineToPoint, addQuadCurveToPoint, addCurveToPoint, closeSubpath };

// One step of a path. Control points come first and the end point last:
// a quadratic curve uses points[0..1], a cubic curve points[0..2].
struct PathElement {
    PathElementType type = PathElementType::moveToPoint;
    std::array<Point, 3> points{};

    // How many of `points` the step uses.
    std::size_t pointCount() const;
    bool operator==(const PathElement& other) const;
};

// A graphics path: subpaths of lines and Bézier curves. A value type; copies
// are independent.
class Path {
public:
    Path() = default;

    void move(Point to);
    // Lines and curves need a current point: without one they add nothing.
    void addLine(Point to);
    void addQuadCurve(Point to, Point control);
    void addCurve(Point to, Point control1, Point control2);
    void closeSubpath();
    // A closed subpath: (minX, minY) → (maxX, minY) → (maxX, maxY) → (minX, maxY).
    void addRect(const Rect& rect);
    // A closed subpath of four cubic curves from (maxX, midY), in the
    // direction of rising y.
    void addEllipse(const Rect& rect);
    void addPath(const Path& other, const AffineTransform& transform = AffineTransform::identity());

    bool isEmpty() const { return elements_.empty(); }
    // The end point of the last step (the subpath's start after a close);
    // zero for an empty path.
    Point currentPoint() const;
    // The smallest rectangle holding every point, control points included;
    // the null rectangle for an empty path.
    Rect boundingBox() const;
    const std::vector<PathElement>& elements() const { return elements_; }

    // A copy with every point transformed.
    Path copy(const AffineTransform& transform) const;
    // The outline of the stroke along this path, as a fillable path (non-zero
    // winding). The miter limit is the longest allowed ratio of a miter's
    // length to the line width; sharper joins are bevelled.
    Path copyStroking(double lineWidth, LineCap cap, LineJoin join, double miterLimit = 10,
                      const AffineTransform& transform = AffineTransform::identity()) const;
    // Whether `point` lies inside the filled path.
    bool contains(Point point, bool evenOdd = false) const;

    QPainterPath toQPainterPath() const;
    static Path fromQPainterPath(const QPainterPath& path);

    bool operator==(const Path&) const = default;

private:
    void ensureSubpath();

    std::vector<PathElement> elements_;
    Point subpathStart_{};
    bool hasCurrentPoint_ = false;
};

}  // namespace cg
