#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/RotatingOutlineControl.h"

namespace quillmoren {

// The nose tool's overlay: two side lines that run straight and flare outward
// at the bottom, with four edge thumbs that widen or heighten the box.
class NoseRotationControl : public RotatingOutlineControl {
public:
    static constexpr cg::Size defaultContentSize{100, 159};
    static constexpr double minimumSize = 80;

    explicit NoseRotationControl(const cg::Rect& frame = {});

    double curveOffset = 0.064;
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
