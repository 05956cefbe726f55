#include "platform/ca/ImplicitAnimation.h"

#include <cmath>
#include <numbers>

namespace ca {

double interpolate(double from, double to, double t) { return from + (to - from) * t; }

cg::Point interpolate(cg::Point from, cg::Point to, double t) {
    return {interpolate(from.x, to.x, t), interpolate(from.y, to.y, t)};
}

cg::Size interpolate(cg::Size from, cg::Size to, double t) {
    return {interpolate(from.width, to.width, t), interpolate(from.height, to.height, t)};
}

cg::Rect interpolate(const cg::Rect& from, const cg::Rect& to, double t) {
    return {interpolate(from.origin, to.origin, t), interpolate(from.size, to.size, t)};
}

namespace {

// The linear part as a rotation after an upper-triangular scale and shear:
// (a b) = sx (cos r, sin r); (c d) = R(r) (k, sy).
struct Decomposed {
    double rotation, sx, sy, shear, tx, ty;
};

Decomposed decompose(const cg::AffineTransform& m) {
    const double sx = std::hypot(m.a, m.b);
    const double r = sx > 0 ? std::atan2(m.b, m.a) : 0.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {r, sx, -m.c * sn + m.d * cs, m.c * cs + m.d * sn, m.tx, m.ty};
}

cg::AffineTransform compose(const Decomposed& d) {
    const double cs = std::cos(d.rotation), sn = std::sin(d.rotation);
    return {d.sx * cs, d.sx * sn, d.shear * cs - d.sy * sn, d.shear * sn + d.sy * cs, d.tx, d.ty};
}

}  // namespace

cg::AffineTransform interpolate(const cg::AffineTransform& from, const cg::AffineTransform& to, double t) {
    if (from == to) return to;
    const Decomposed a = decompose(from), b = decompose(to);
    double turn = b.rotation - a.rotation;
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    return compose({a.rotation + turn * t, interpolate(a.sx, b.sx, t), interpolate(a.sy, b.sy, t),
                    interpolate(a.shear, b.shear, t), interpolate(a.tx, b.tx, t), interpolate(a.ty, b.ty, t)});
}

std::optional<cg::Color> interpolate(const std::optional<cg::Color>& from, const std::optional<cg::Color>& to,
                                     double t) {
    if (!from && !to) return std::nullopt;
    cg::Color a = from ? *from : *to;
    cg::Color b = to ? *to : *from;
    if (!from) a.alpha = 0;
    if (!to) b.alpha = 0;
    return cg::Color{interpolate(a.red, b.red, t), interpolate(a.green, b.green, t), interpolate(a.blue, b.blue, t),
                     interpolate(a.alpha, b.alpha, t)};
}

}  // namespace ca
