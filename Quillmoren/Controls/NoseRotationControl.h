#pragma once

#include <memory>

#include "Quillmoren/Controls/EdgeThumbs.h"
#include "Quillmoren/Controls/RotatingOutlineControl.h"

namespace quillmoren {

// The nose tool's overlay: two side lines that run straight and flare
// outward at the bottom, with four edge thumbs. It shows no tint when held.
class NoseRotationControl : public RotatingOutlineControl, public EdgeThumbs {
public:
    static constexpr cg::Size defaultContentSize{100, 159};
    static constexpr double minimumSize = 80;

    explicit NoseRotationControl(const cg::Rect& frame = {});

    double curveOffset = 0.064;
    std::shared_ptr<ca::Layer> verticalLineLayer;

private:
    void drawCurves(double width, double height) override;
};

}  // namespace quillmoren
