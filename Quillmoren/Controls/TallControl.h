#pragma once

#include <memory>

#include "Quillmoren/Controls/LinePairControl.h"

namespace quillmoren {

// The tall tool's overlay: two horizontal lines at fractions of the limit
// rectangle's height. Letting go sends editing did end.
class TallControl : public LinePairControl {
public:
    explicit TallControl(const cg::Rect& frame = {});

    double& topPosition = first.position;
    double& bottomPosition = second.position;
    std::shared_ptr<ca::Layer>& topLineLayer = first.lineLayer;
    std::shared_ptr<ca::Layer>& bottomLineLayer = second.lineLayer;
    std::shared_ptr<ca::Layer>& topCircleLayer = first.circleLayer;
    std::shared_ptr<ca::Layer>& bottomCircleLayer = second.circleLayer;
    bool& draggingTopCircle = first.dragging;
    bool& draggingBottomCircle = second.dragging;
};

}  // namespace quillmoren
