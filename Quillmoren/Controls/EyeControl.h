#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// The eye tool's overlay: an eye outline scaled to the radius, moved by its
// body and sized by a thumb inside the lower right of its bounding square.
class EyeControl : public LimitControl {
public:
    static constexpr double defaultRadius = 60;

    explicit EyeControl(const cg::Rect& frame = {});

    cg::Point position{0.5, 0.5};
    double radius = defaultRadius;
    std::optional<ui::Color> lineColor;
    std::shared_ptr<ca::ShapeLayer> contentLayer;
    std::shared_ptr<ca::Layer> thumbLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingThumb = false;
    bool draggingForm = false;
    const double thumbSpace = 24;

    // The outline in a 120 × 120 design square, scaled to 2 × radius.
    static cg::Path eyePath(double radius);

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
