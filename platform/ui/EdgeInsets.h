#pragma once

#include "platform/cg/Geometry.h"

namespace ui {

// Distances inward from the four edges of a rectangle.
struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;

    constexpr bool operator==(const EdgeInsets&) const = default;
    static constexpr EdgeInsets zero() { return {}; }

    cg::Rect inset(const cg::Rect& rect) const {
        const cg::Rect r = rect.standardized();
        return {r.origin.x + left, r.origin.y + top, r.size.width - left - right, r.size.height - top - bottom};
    }
};

}  // namespace ui
