/*
 * Carries out the rectangle and transform arithmetic for the geometry types. Rectangle operations
 * read edges through minX, maxX, minY and maxY, so a negative size acts like its mirror. The null
 * rectangle, marked by a positive infinite origin, either passes through or decides the answer.
 * Transforms act on row vectors, so concatenating applies the receiver first, and translatedBy,
 * scaledBy and rotatedBy put the new step before it.
 */
#include "platform/cg/Geometry.h"

#include <algorithm>

#include "platform/ns/Console.h"

namespace cg {
namespace {
constexpr Float inf = std::numeric_limits<Float>::infinity();
// Half the largest double, so infinite()'s width 2 × big stays finite and its maxX, −big + 2 ×
// big, is big.
constexpr Float big = std::numeric_limits<Float>::max() / 2;
}  // namespace

Rect Rect::null() { return Rect(inf, inf, 0, 0); }
Rect Rect::infinite() { return Rect(-big, -big, 2 * big, 2 * big); }

bool Rect::operator==(const Rect& other) const {
    // Any two null rectangles are equal whatever their sizes, and null never equals a non-null
    // one.
    if (isNull() || other.isNull()) return isNull() == other.isNull();
    // Comparing standardised forms makes (0, 0, −2, −2) equal (−2, −2, 2, 2).
    const Rect a = standardized(), b = other.standardized();
    return a.origin == b.origin && a.size == b.size;
}

bool Rect::isNull() const { return std::isinf(origin.x) && origin.x > 0 && std::isinf(origin.y) && origin.y > 0; }
bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }
bool Rect::isInfinite() const { return *this == infinite(); }

// A negative width makes origin.x the right edge: x 5 with width −3 gives minX 2 and maxX 5, while
// midX, 3.5, needs no such case.
Float Rect::minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
Float Rect::maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
Float Rect::midX() const { return origin.x + size.width / 2; }
Float Rect::minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
Float Rect::maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
Float Rect::midY() const { return origin.y + size.height / 2; }
Float Rect::width() const { return std::fabs(size.width); }
Float Rect::height() const { return std::fabs(size.height); }

Rect Rect::standardized() const {
    if (isNull()) return *this;
    return Rect(minX(), minY(), width(), height());
}

// Rounds outward: (0.5, 1.2, 2, 1) becomes (0, 1, 3, 2), since ceil(2.5) and ceil(2.2) are both 3.
Rect Rect::integral() const {
    if (isNull()) return *this;
    const Float x0 = std::floor(minX()), y0 = std::floor(minY());
    const Float x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::offsetBy(Float dx, Float dy) const {
    if (isNull()) return *this;
    const Rect s = standardized();
    return Rect(s.origin.x + dx, s.origin.y + dy, s.size.width, s.size.height);
}

// Negative insets grow the rectangle; width 4 with dx 3 leaves −2 and gives null, while dx 2
// leaves an empty, non-null rectangle.
Rect Rect::insetBy(Float dx, Float dy) const {
    if (isNull()) return *this;
    const Rect s = standardized();
    const Float w = s.size.width - 2 * dx, h = s.size.height - 2 * dy;
    if (w < 0 || h < 0) return null();
    return Rect(s.origin.x + dx, s.origin.y + dy, w, h);
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull()) return null();
    const Float x0 = std::max(minX(), other.minX()), x1 = std::min(maxX(), other.maxX());
    const Float y0 = std::max(minY(), other.minY()), y1 = std::min(maxY(), other.maxY());
    // Touching edges give x1 == x0 and so an empty rectangle, not null; intersects then reports
    // false through isEmpty.
    if (x1 < x0 || y1 < y0) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& other) const {
    // An empty but non-null rectangle still stretches the union: the zero rectangle with (5, 5, 1,
    // 1) gives (0, 0, 6, 6).
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    const Float x0 = std::min(minX(), other.minX()), x1 = std::max(maxX(), other.maxX());
    const Float y0 = std::min(minY(), other.minY()), y1 = std::max(maxY(), other.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Rect::intersects(const Rect& other) const {
    const Rect r = intersection(other);
    return !r.isNull() && !r.isEmpty();
}

bool Rect::contains(Point p) const {
    if (isEmpty()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isNull() || other.isNull()) return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
           other.maxY() <= maxY();
}

AffineTransform AffineTransform::makeTranslation(Float tx, Float ty) { return {1, 0, 0, 1, tx, ty}; }
AffineTransform AffineTransform::makeScale(Float sx, Float sy) { return {sx, 0, 0, sy, 0, 0}; }
AffineTransform AffineTransform::makeRotation(Float angle) {
    const Float c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concatenating(const AffineTransform& n) const {
    // The matrix product this × n, so a point goes through this first: translation (1, 0) then
    // scale 2 sends (0, 0) to (2, 0).
    return {a * n.a + b * n.c,        a * n.b + b * n.d,        c * n.a + d * n.c,
            c * n.b + d * n.d,        tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

AffineTransform AffineTransform::translatedBy(Float x, Float y) const {
    // The translation runs before this transform: scale 2 translated by (1, 0) sends (0, 0) to (2,
    // 0), not (1, 0).
    return makeTranslation(x, y).concatenating(*this);
}
AffineTransform AffineTransform::scaledBy(Float sx, Float sy) const {
    return makeScale(sx, sy).concatenating(*this);
}
AffineTransform AffineTransform::rotatedBy(Float angle) const {
    return makeRotation(angle).concatenating(*this);
}

AffineTransform AffineTransform::inverted() const {
    const Float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return *this;
    const Float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The new translation is minus the old one taken through the inverted linear part: translation
    // (3, 4) inverts to (−3, −4).
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Point apply(const AffineTransform& t, Point p) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

Size apply(const AffineTransform& t, Size s) {
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

Rect apply(const AffineTransform& t, const Rect& r) {
    if (r.isNull()) return r;
    // Every corner is mapped because rotation or shear can make any one extreme: rotating (0, 0,
    // 2, 1) by π/2 gives (0, 0), (0, 2), (−1, 0), (−1, 2), so the box is (−1, 0, 1, 2).
    const Point corners[4] = {apply(t, Point{r.minX(), r.minY()}), apply(t, Point{r.maxX(), r.minY()}),
                              apply(t, Point{r.minX(), r.maxY()}), apply(t, Point{r.maxX(), r.maxY()})};
    Float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << ns::describe(p.x) << ", " << ns::describe(p.y) << ")";
}
std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << "(" << ns::describe(s.width) << ", " << ns::describe(s.height) << ")";
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.origin << ", " << r.size << ")";
}
std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
    return os << "[" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", " << t.ty << "]";
}

}  // namespace cg
