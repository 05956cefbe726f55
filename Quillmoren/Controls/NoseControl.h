#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// An earlier nose overlay without a turn: side lines that flare outward to
// the box's lower corners, with a thumb at the middle of each edge. The body
// moves it; an edge thumb resizes it about its centre.
class NoseControl : public LimitControl {
public:
    static constexpr cg::Size defaultContentSize{100, 160};

    explicit NoseControl(const cg::Rect& frame = {});

    cg::Point position{0.5, 0.5};
    cg::Size contentSize = defaultContentSize;
    std::optional<ui::Color> lineColor;
    double curveOffset = 0.064;
    std::shared_ptr<ca::ShapeLayer> contentLayer;
    std::shared_ptr<ca::ShapeLayer> leftLineLayer;
    std::shared_ptr<ca::ShapeLayer> rigthLineLayer;
    std::shared_ptr<ca::Layer> topThumbLayer;
    std::shared_ptr<ca::Layer> bottomThumbLayer;
    std::shared_ptr<ca::Layer> leftThumbLayer;
    std::shared_ptr<ca::Layer> rightThumbLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingTop = false;
    bool draggingBottom = false;
    bool draggingLeft = false;
    bool draggingRight = false;
    bool draggingForm = false;
    const double lineWidth = 3;
    const double thumbSpace = 24;
    // Three times it is the smallest side a resize accepts.
    const double minimumDistanceBetweenThumb = 24;

    void reset() override;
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
