#pragma once

#include <QColor>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/cg/Color.h"
#include "platform/cg/Geometry.h"
#include "platform/cg/Path.h"

// The Qt forms of drawing values, for the stand-ins that paint with Qt.
// Implementation only: the platform's own .cpp files include this; no public
// header of the platform does.
namespace cg::qt {

inline QTransform transform(const AffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

// Components outside 0–1 are clamped; NaN reads as 0.
inline QColor color(Color c) {
    auto unit = [](double v) { return static_cast<float>(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(c.red), unit(c.green), unit(c.blue), unit(c.alpha));
}

inline Qt::PenCapStyle capStyle(LineCap cap) {
    switch (cap) {
        case LineCap::butt: return Qt::FlatCap;
        case LineCap::round: return Qt::RoundCap;
        case LineCap::square: return Qt::SquareCap;
    }
    return Qt::FlatCap;
}

// A miter past the limit becomes a bevel, as SVG's miter does; both measure
// the limit as a ratio of the miter's length to the line width.
inline Qt::PenJoinStyle joinStyle(LineJoin join) {
    switch (join) {
        case LineJoin::miter: return Qt::SvgMiterJoin;
        case LineJoin::round: return Qt::RoundJoin;
        case LineJoin::bevel: return Qt::BevelJoin;
    }
    return Qt::SvgMiterJoin;
}

}  // namespace cg::qt
