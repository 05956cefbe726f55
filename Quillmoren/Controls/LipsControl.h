#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// The lips tool's overlay: a mouth outline moved by its body and resized
// about its centre by a thumb near its lower right corner.
class LipsControl : public LimitControl {
public:
    static constexpr cg::Size defaultContentSize{160, 100};

    explicit LipsControl(const cg::Rect& frame = {});

    cg::Point position{0.5, 0.5};
    cg::Size contentSize = defaultContentSize;
    std::optional<ui::Color> lineColor;
    double curveOffset = 0;
    std::shared_ptr<ca::ShapeLayer> contentLayer;
    std::shared_ptr<ca::Layer> thumbLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingThumb = false;
    bool draggingForm = false;
    const double thumbSpace = 24;
    const double minimumDistanceWidth = 70;
    const double minimumDistanceHeight = 50;

    // The outline drawn in its 160 × 100 design box, stretched to `size`.
    static cg::Path lipsPath(cg::Size size);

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
};

}  // namespace quillmoren
