#pragma once

#include <memory>
#include <optional>

#include "platform/ca/ShapeLayer.h"
#include "platform/ui/Color.h"

namespace quillmoren {

// The tint of the waist and hips outlines, turning or not: the area between
// their side curves, filled with the accent at alpha 0.4 while the control
// is held. It shows at once and fades out when let go.
class OutlineHighlight {
public:
    OutlineHighlight();

    std::optional<ui::Color> highlightColor;
    // Holds the path of the area; unfilled until held.
    std::shared_ptr<ca::ShapeLayer> highlightLayer;

    void showHighlight();
    // Outside any transaction, so that Core Animation fades it out.
    void fadeHighlight();
};

}  // namespace quillmoren
