#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// The head tool's overlay: a head outline scaled to the radius, with a knob
// at the corner of its bounding square that turns and sizes it at once.
class HeadControl : public LimitControl {
public:
    static constexpr double defaultRadius = 60;
    static constexpr double defaultRotationAngle = 0;
    static constexpr double thumbSize = 24;
    // The least distance from the centre to the knob.
    static constexpr double minimumKnobDistance = 40;

    explicit HeadControl(const cg::Rect& frame = {});

    cg::Point position{0.5, 0.5};
    double radius = defaultRadius;
    double rotationAngle = defaultRotationAngle;
    std::optional<ui::Color> lineColor;
    std::shared_ptr<ca::ShapeLayer> contentLayer;
    std::shared_ptr<ca::Layer> rotateThumbLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    double initialRotationAngle = 0;
    double initialDeltaX = 0;
    double initialDeltaY = 0;
    bool draggingRotation = false;
    bool draggingForm = false;

    // The outline in a 300 × 300 design square, scaled to 2 × radius.
    static cg::Path headPath(double radius);

    // Restores centre and radius; the turn of the outline stays.
    void reset() override;
    void updateLayerFrames();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;

private:
    void setupLayers();
    void trackingDidEnd() override;
    cg::Point centre() const { return pointOfFraction(position); }
    // The knob's offset from the centre: the square's lower right corner, turned.
    cg::Point knobOffset() const;
};

}  // namespace quillmoren
