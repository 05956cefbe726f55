#pragma once

#include <memory>

#include "Quillmoren/Controls/EdgeThumbs.h"
#include "Quillmoren/Controls/RotatingOutlineControl.h"

namespace quillmoren {

// The waist tool's overlay: two side arcs bulging inward like a waist, the
// area between them tinted while held, with four edge thumbs.
class WaistRotationControl : public RotatingOutlineControl, public EdgeThumbs {
public:
    static constexpr cg::Size defaultContentSize{120, 144};
    static constexpr double minimumSize = 80;

    explicit WaistRotationControl(const cg::Rect& frame = {});

    double curveOffset = 0;
    std::shared_ptr<ca::Layer> verticalLineLayer;

private:
    // The curve strips, half a thumb wide.
    static constexpr double strip = thumbSize / 2;

    void drawCurves(double width, double height) override;
};

}  // namespace quillmoren
