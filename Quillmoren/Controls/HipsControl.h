#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/OutlineHighlight.h"
#include "Quillmoren/Controls/ResizableOutlineControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// An earlier hips overlay without a turn: side arcs bulging outward, a
// middle line and dot, the area between the arcs tinted while held, and a
// corner knob that resizes it about its centre; after a zoom it pulls itself
// back inside the visible photo.
class HipsControl : public ResizableOutlineControl<ca::Layer>, public OutlineHighlight {
public:
    static constexpr cg::Size defaultContentSize{186, 100};

    explicit HipsControl(const cg::Rect& frame = {});

    std::optional<ui::Color> thumbColor = ui::Color::white();
    // Set at each layout; nothing reads it.
    double curveOffset = 0;
    std::shared_ptr<ca::Layer> horizontalLineLayer;
    std::shared_ptr<ca::Layer> middleThumbLayer;
    // The corner knob, above the box and reaching beyond it; it turns nothing.
    std::shared_ptr<ca::Layer> rotateThumbLayer;
    std::shared_ptr<ca::ShapeLayer> leftCurvLayer;
    std::shared_ptr<ca::ShapeLayer> rigthCurvLayer;
    bool draggingThumb = false;
    const double lineWidth = 3;
    const double thumbSpace = 24;
    const double minimumDistanceWidth = 70;
    const double minimumDistanceHeight = 50;

    // Pulls the outline back inside the limit rectangle.
    void reload() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;

private:
    void placeOutline(double width, double height) override;
};

}  // namespace quillmoren
