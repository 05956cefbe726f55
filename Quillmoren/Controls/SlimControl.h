#pragma once

#include <memory>

#include "Quillmoren/Controls/LinePairControl.h"

namespace quillmoren {

// The slim tool's overlay: two vertical lines at fractions of the limit
// rectangle's width. Letting go sends nothing.
class SlimControl : public LinePairControl {
public:
    explicit SlimControl(const cg::Rect& frame = {});

    double& leftPosition = first.position;
    double& rightPosition = second.position;
    std::shared_ptr<ca::Layer>& leftLineLayer = first.lineLayer;
    std::shared_ptr<ca::Layer>& rightLineLayer = second.lineLayer;
    std::shared_ptr<ca::Layer>& leftCircleLayer = first.circleLayer;
    std::shared_ptr<ca::Layer>& rightCircleLayer = second.circleLayer;
    bool& draggingLeftCircle = first.dragging;
    bool& draggingRightCircle = second.dragging;
    const double defaultLeftPosition = 0.3;
    const double defaultRightPosition = 0.7;
};

}  // namespace quillmoren
