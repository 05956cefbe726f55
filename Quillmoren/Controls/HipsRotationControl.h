#pragma once

#include <memory>

#include "Quillmoren/Controls/RotatingOutlineControl.h"

namespace quillmoren {

// The hips tool's overlay: two side arcs bulging outward like hips, the area
// between them tinted while held. Only the knob resizes it, so the box keeps
// its aspect ratio.
class HipsRotationControl : public RotatingOutlineControl {
public:
    static constexpr cg::Size defaultContentSize{190, 100};
    static constexpr double minimumSize = 70;

    explicit HipsRotationControl(const cg::Rect& frame = {});

    std::shared_ptr<ca::Layer> horizontalLineLayer;

private:
    // The curve strips, a whole thumb wide.
    static constexpr double strip = thumbSize;

    void drawCurves(double width, double height) override;
};

}  // namespace quillmoren
