#pragma once

#include <optional>

#include "platform/cg/Geometry.h"
#include "platform/ui/EdgeInsets.h"

namespace ui {

// The one screen: a portrait 390 × 844 points unless set, its scale (pixels
// per point) taken from the window system unless set, and its safe-area
// insets: unless set, a 34-point strip along the bottom edge, as a phone of
// this size keeps free, so that controls pinned to the safe area never touch
// the window's last rows.
class Screen {
public:
    static Screen& main();

    cg::Rect bounds() const { return bounds_; }
    void setBounds(const cg::Rect& bounds) { bounds_ = bounds; }
    double scale() const;
    // A scale above 0 fixes it; 0 goes back to the window system's.
    void setScale(double scale) { scale_ = scale; }
    EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    void setSafeAreaInsets(const EdgeInsets& insets) { safeAreaInsets_ = insets; }

    static constexpr cg::Rect defaultBounds() { return {0, 0, 390, 844}; }
    static constexpr EdgeInsets defaultSafeAreaInsets() { return {0, 0, 34, 0}; }

private:
    cg::Rect bounds_ = defaultBounds();
    double scale_ = 0;
    EdgeInsets safeAreaInsets_ = defaultSafeAreaInsets();
};

}  // namespace ui
