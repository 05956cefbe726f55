#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"

namespace quillmoren {

// The tall tool's overlay: two horizontal lines bounding a band of the
// photo. Each line has a thumb that drags it alone; a drag inside the band
// moves both. The lines sit at fractions of the limit rectangle's height, so
// they follow the photo when it is zoomed.
class TallControl : public LimitControl {
public:
    explicit TallControl(const cg::Rect& frame = {});

    double topPosition = 0.3;
    double bottomPosition = 0.7;
    std::optional<ui::Color> lineColor;
    std::optional<ui::Color> thumbColor = ui::Color::white();
    std::optional<ui::Color> highlightColor;
    std::shared_ptr<ca::Layer> highlightLayer;
    std::shared_ptr<ca::Layer> topLineLayer;
    std::shared_ptr<ca::Layer> bottomLineLayer;
    std::shared_ptr<ca::Layer> topCircleLayer;
    std::shared_ptr<ca::Layer> bottomCircleLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingTopCircle = false;
    bool draggingBottomCircle = false;
    bool draggingBetweenLines = false;
    const double lineSpace = 3;
    const double thumbSpace = 24;
    const double minimumDistanceBetweenLines = 24;

    void reset() override;
    // Lays the lines out again at the same fractions of the new limit rectangle.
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
