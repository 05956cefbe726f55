#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/RotatingOutlineControl.h"

namespace quillmoren {

// The waist tool's overlay: two side arcs bulging inward like a waist, the
// area between them tinted while held, with four edge thumbs that widen or
// heighten the box.
class WaistRotationControl : public RotatingOutlineControl {
public:
    static constexpr cg::Size defaultContentSize{120, 144};
    static constexpr double minimumSize = 80;

    explicit WaistRotationControl(const cg::Rect& frame = {});

    double curveOffset = 0;
    std::shared_ptr<ca::Layer> verticalLineLayer;
    std::shared_ptr<ca::Layer> topThumbLayer;
    std::shared_ptr<ca::Layer> bottomThumbLayer;
    std::shared_ptr<ca::Layer> leftThumbLayer;
    std::shared_ptr<ca::Layer> rightThumbLayer;
    bool draggingTop = false;
    bool draggingBottom = false;
    bool draggingLeft = false;
    bool draggingRight = false;

protected:
    void placeOutline(double width, double height) override;
    std::optional<cg::Point> grabEdgeThumb(cg::Point location) override;
    bool resizeHeldEdge(double distance) override;
    void releaseEdgeThumb() override;
};

}  // namespace quillmoren
