/*
 * Provides the blending and easing used by animated layer properties. Each interpolate overload
 * mixes two values by a fraction, and progress maps elapsed time through a timing curve, solving
 * the Bézier numerically. Transforms are split into rotation, scale, shear and translation, so
 * they blend by turning rather than by mixing matrix entries. An absent colour fades through
 * transparency.
 */
#include "platform/ca/ImplicitAnimation.h"

#include <cmath>
#include <numbers>

namespace ca {

double interpolate(double from, double to, double t) { return from + (to - from) * t; }

namespace {

// The cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1) and
// (x2, y2), as y for a given x: x(s) is solved for s by Newton's method,
// falling back to bisection where the slope is too flat.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    // One coordinate of the Bézier at parameter s; the fixed endpoints 0 and 1 supply the other
    // terms.
    const auto coordinate = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    const auto slope = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
    };
    // Starting at s = x is exact when the control x's are 1/3 and 2/3.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(x1, x2, s) - x;
        if (std::fabs(error) < 1e-9) return coordinate(y1, y2, s);
        const double d = slope(x1, x2, s);
        // A near-zero slope would make the Newton step huge, so bisection takes over.
        if (std::fabs(d) < 1e-6) break;
        s -= error / d;
    }
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60 && hi - lo > 1e-12; ++i) {
        if (coordinate(x1, x2, s) < x) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) / 2;
    }
    return coordinate(y1, y2, s);
}

}  // namespace

double progress(TimingCurve curve, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case TimingCurve::easeInEaseOut: return cubicBezier(0.42, 0, 0.58, 1, t);
        case TimingCurve::linear: break;
    }
    return t;
}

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
    // A zero first column has no angle; rotation 0 then puts the whole second column into shear
    // and sy.
    const double r = sx > 0 ? std::atan2(m.b, m.a) : 0.0;
    const double cs = std::cos(r), sn = std::sin(r);
    // sy and shear are the second column rotated back by r: a 90° rotation (a=0, b=1, c=-1, d=0)
    // gives r = pi/2, sx = 1, sy = 1, shear = 0.
    return {r, sx, -m.c * sn + m.d * cs, m.c * cs + m.d * sn, m.tx, m.ty};
}

cg::AffineTransform compose(const Decomposed& d) {
    const double cs = std::cos(d.rotation), sn = std::sin(d.rotation);
    return {d.sx * cs, d.sx * sn, d.shear * cs - d.sy * sn, d.shear * sn + d.sy * cs, d.tx, d.ty};
}

}  // namespace

cg::AffineTransform interpolate(const cg::AffineTransform& from, const cg::AffineTransform& to, double t) {
    // Equal transforms skip decomposition, so an unchanged transform comes back exactly, without
    // rounding.
    if (from == to) return to;
    const Decomposed a = decompose(from), b = decompose(to);
    double turn = b.rotation - a.rotation;
    // Wrapping the angle difference into [-pi, pi] takes the shorter way: from 170° to -170° turns
    // 20°, not -340°.
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    return compose({a.rotation + turn * t, interpolate(a.sx, b.sx, t), interpolate(a.sy, b.sy, t),
                    interpolate(a.shear, b.shear, t), interpolate(a.tx, b.tx, t), interpolate(a.ty, b.ty, t)});
}

std::optional<cg::Color> interpolate(const std::optional<cg::Color>& from, const std::optional<cg::Color>& to,
                                     double t) {
    if (!from && !to) return std::nullopt;
    // With one side absent, both ends start as the present colour, so only alpha changes.
    cg::Color a = from ? *from : *to;
    cg::Color b = to ? *to : *from;
    if (!from) a.alpha = 0;
    if (!to) b.alpha = 0;
    return cg::Color{interpolate(a.red, b.red, t), interpolate(a.green, b.green, t), interpolate(a.blue, b.blue, t),
                     interpolate(a.alpha, b.alpha, t)};
}

}  // namespace ca
