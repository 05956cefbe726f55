#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"

namespace quillmoren {

// The breast tool's overlay: a circle with a thumb on its rim at the lower
// right, tinted while held; after a zoom it pushes itself back inside the
// visible photo.
class BreastControl : public LimitControl {
public:
    static constexpr double defaultRadius = 60;

    explicit BreastControl(const cg::Rect& frame = {});

    cg::Point position{0.5, 0.5};
    double radius = defaultRadius;
    std::optional<ui::Color> borderColor;
    std::optional<ui::Color> highlightColor;
    std::shared_ptr<ca::Layer> contentLayer;
    std::shared_ptr<ca::Layer> highlightLayer;
    std::shared_ptr<ca::Layer> circleLayer;
    // Carries the thumb a quarter of a half turn back, onto the rim at 45°.
    std::shared_ptr<ca::Layer> rotatioLayer;
    std::shared_ptr<ca::Layer> thumbLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingThumb = false;
    bool draggingForm = false;
    const double borderWidth = 3;
    const double thumbSpace = 24;

    void reset() override;
    // Pushes the circle back inside the limit rectangle.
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
