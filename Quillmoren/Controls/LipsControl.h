#pragma once

#include <memory>

#include "Quillmoren/Controls/ResizableOutlineControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// The lips tool's overlay: a mouth outline moved by its body and resized
// about its centre by a round thumb near its lower right corner.
class LipsControl : public ResizableOutlineControl<ca::ShapeLayer> {
public:
    static constexpr cg::Size defaultContentSize{160, 100};

    explicit LipsControl(const cg::Rect& frame = {});

    // Handed to the lips effect; 0.02 once the layers are placed.
    double curveOffset = 0;
    std::shared_ptr<ca::Layer> thumbLayer;
    bool draggingThumb = false;
    const double thumbSpace = 24;
    const double minimumDistanceWidth = 70;
    const double minimumDistanceHeight = 50;

    // The outline drawn in its 160 × 100 design box, stretched to `size`.
    static cg::Path lipsPath(cg::Size size);

private:
    void placeOutline(double width, double height) override;
};

}  // namespace quillmoren
