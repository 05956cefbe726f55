#pragma once

#include <optional>

#include "Quillmoren/Controls/CircleOutlineControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// The eye tool's overlay: an eye outline scaled to the radius, with its
// thumb inside the lower right of its bounding square.
class EyeControl : public CircleOutlineControl<ca::ShapeLayer> {
public:
    explicit EyeControl(const cg::Rect& frame = {});

    std::optional<ui::Color> lineColor;

    // The outline in a 120 × 120 design square, scaled to 2 × radius.
    static cg::Path eyePath(double radius);

private:
    void setupLayers();
    void placeInsideSquare() override;
};

}  // namespace quillmoren
