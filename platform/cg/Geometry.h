#pragma once

#include <cmath>
#include <limits>
#include <ostream>

namespace cg {

using Float = double;

struct Point {
    Float x = 0, y = 0;
    constexpr bool operator==(const Point&) const = default;
    static constexpr Point zero() { return {}; }
};

struct Size {
    Float width = 0, height = 0;
    constexpr bool operator==(const Size&) const = default;
    static constexpr Size zero() { return {}; }
};

// A rectangle as CoreGraphics keeps it: origin and size stay exactly as given
// (a size may be negative); the min/mid/max accessors and width()/height()
// read the standardised rectangle.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(Float x, Float y, Float w, Float h) : origin{x, y}, size{w, h} {}

    static Rect null();
    static constexpr Rect zero() { return {}; }
    static Rect infinite();

    bool operator==(const Rect& other) const;

    bool isNull() const;
    bool isEmpty() const;
    bool isInfinite() const;

    Float minX() const;
    Float midX() const;
    Float maxX() const;
    Float minY() const;
    Float midY() const;
    Float maxY() const;
    Float width() const;
    Float height() const;

    Rect standardized() const;
    Rect integral() const;
    Rect offsetBy(Float dx, Float dy) const;
    Rect insetBy(Float dx, Float dy) const;
    // Null when the two do not meet; rectangles that only share an edge meet
    // in an empty rectangle.
    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
    bool intersects(const Rect& other) const;
    // Half-open: the min edges belong to the rectangle, the max edges do not.
    bool contains(Point p) const;
    bool contains(const Rect& other) const;
};

// An affine map (a b / c d / tx ty): x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    Float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const AffineTransform&) const = default;
    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(Float tx, Float ty);
    static AffineTransform makeScale(Float sx, Float sy);
    static AffineTransform makeRotation(Float angle);

    bool isIdentity() const { return *this == identity(); }
    // Each of these applies the new step before this transform, as
    // CGAffineTransformTranslate/Scale/Rotate do.
    AffineTransform translatedBy(Float x, Float y) const;
    AffineTransform scaledBy(Float sx, Float sy) const;
    AffineTransform rotatedBy(Float angle) const;
    // This transform followed by `next`.
    AffineTransform concatenating(const AffineTransform& next) const;
    // The inverse; a transform that cannot be inverted is returned unchanged.
    AffineTransform inverted() const;
};

Point apply(const AffineTransform& t, Point p);
Size apply(const AffineTransform& t, Size s);
// The bounding box of the transformed rectangle.
Rect apply(const AffineTransform& t, const Rect& r);

std::ostream& operator<<(std::ostream& os, const Point& p);
std::ostream& operator<<(std::ostream& os, const Size& s);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const AffineTransform& t);

}  // namespace cg
