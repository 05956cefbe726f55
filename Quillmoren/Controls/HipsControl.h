#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// An earlier hips overlay without a turn: side arcs bulging outward, a
// middle line and dot, the area between the arcs tinted while held, and a
// corner knob that resizes it about its centre.
class HipsControl : public LimitControl {
public:
    static constexpr cg::Size defaultContentSize{186, 100};

    explicit HipsControl(const cg::Rect& frame = {});

    cg::Point position{0.5, 0.5};
    cg::Size contentSize = defaultContentSize;
    std::optional<ui::Color> thumbColor = ui::Color::white();
    std::optional<ui::Color> lineColor;
    std::optional<ui::Color> highlightColor;
    double curveOffset = 0;
    std::shared_ptr<ca::Layer> contentLayer;
    std::shared_ptr<ca::ShapeLayer> highlightLayer;
    std::shared_ptr<ca::Layer> horizontalLineLayer;
    std::shared_ptr<ca::Layer> middleThumbLayer;
    std::shared_ptr<ca::Layer> rotateThumbLayer;
    std::shared_ptr<ca::ShapeLayer> leftCurvLayer;
    std::shared_ptr<ca::ShapeLayer> rigthCurvLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingForm = false;
    bool draggingThumb = false;
    const double lineWidth = 3;
    const double thumbSpace = 24;
    const double minimumDistanceWidth = 70;
    const double minimumDistanceHeight = 50;

    void reset() override;
    // Pulls the outline back inside the limit rectangle.
    void reload() override;
    void updateLayerFrames();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;
    void endTracking(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTracking(const ui::Event* event) override;

private:
    void setupLayers();
    void resetTrackingState();
};

}  // namespace quillmoren
