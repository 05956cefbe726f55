#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// An earlier waist overlay without a turn: side lines curving inwards, a
// middle line and dot, the area between the sides tinted while held, and a
// thumb at the middle of each edge that resizes it about its centre.
class WaistControl : public LimitControl {
public:
    static constexpr cg::Size defaultContentSize{120, 144};

    explicit WaistControl(const cg::Rect& frame = {});

    cg::Point position{0.5, 0.5};
    cg::Size contentSize = defaultContentSize;
    std::optional<ui::Color> thumbColor = ui::Color::white();
    std::optional<ui::Color> lineColor;
    std::optional<ui::Color> highlightColor;
    double curveOffset = 0;
    std::shared_ptr<ca::Layer> contentLayer;
    std::shared_ptr<ca::ShapeLayer> highlightLayer;
    std::shared_ptr<ca::ShapeLayer> leftLineLayer;
    std::shared_ptr<ca::ShapeLayer> rigthLineLayer;
    std::shared_ptr<ca::Layer> middleLineLayer;
    std::shared_ptr<ca::Layer> topThumbLayer;
    std::shared_ptr<ca::Layer> bottomThumbLayer;
    std::shared_ptr<ca::Layer> leftThumbLayer;
    std::shared_ptr<ca::Layer> rightThumbLayer;
    std::shared_ptr<ca::Layer> middleThumbLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingTop = false;
    bool draggingBottom = false;
    bool draggingLeft = false;
    bool draggingRight = false;
    bool draggingForm = false;
    const double lineWidth = 3;
    const double thumbSpace = 24;
    const double minimumDistanceBetweenThumb = 24;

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
    std::optional<Edge> heldEdge() const;
};

}  // namespace quillmoren
