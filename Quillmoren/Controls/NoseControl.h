#pragma once

#include "Quillmoren/Controls/EdgeThumbOutlineControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// An earlier nose overlay without a turn: side lines that flare outward to
// the box's lower corners, with a thumb at the middle of each edge.
class NoseControl : public EdgeThumbOutlineControl<ca::ShapeLayer> {
public:
    static constexpr cg::Size defaultContentSize{100, 160};

    explicit NoseControl(const cg::Rect& frame = {});

    // Nothing reads it.
    double curveOffset = 0.064;

private:
    void placeSideLines(double width, double height) override;
};

}  // namespace quillmoren
