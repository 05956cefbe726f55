#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// What the nose, waist and hips overlays share: an outline box with two side
// curves, a centre line and a centre dot, moved by its body (centre clamp)
// and turned and scaled about its centre by a knob on its turned lower right
// corner. Each subclass draws its own curves and may add edge thumbs.
class RotatingOutlineControl : public LimitControl {
public:
    static constexpr double defaultRotationAngle = 0;
    static constexpr cg::Size dotSize{8, 8};
    static constexpr double thumbSize = 24;

    cg::Point position{0.5, 0.5};
    // The unturned box, in points.
    cg::Size contentSize;
    // Radians; positive turns clockwise on screen.
    double rotationAngle = defaultRotationAngle;
    std::optional<ui::Color> lineColor;
    std::optional<ui::Color> highlightColor;
    std::shared_ptr<ca::Layer> contentLayer;
    std::shared_ptr<ca::ShapeLayer> highlightLayer;
    std::shared_ptr<ca::Layer> dotLayer;
    std::shared_ptr<ca::ShapeLayer> leftCurvLayer;
    std::shared_ptr<ca::ShapeLayer> rigthCurvLayer;
    std::shared_ptr<ca::Layer> rotateThumbLayer;
    bool draggingRotation = false;
    bool draggingForm = false;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    double initialRotationAngle = 0;
    // The held handle point minus the touch when the drag began.
    double initialDeltaX = 0;
    double initialDeltaY = 0;

    void reset() override;
    // Pulls the bounding box of the turned outline back inside the limit rectangle.
    void reload() override;
    void updateLayerFrames();
    void resetTrackingState();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;
    void endTracking(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTracking(const ui::Event* event) override;

protected:
    RotatingOutlineControl(const cg::Rect& frame, cg::Size defaultContentSize, double minimumSize);

    // Builds the layer tree; `centreLine` goes above the highlight and
    // `edgeThumbs` above the curves. Called once by each subclass's constructor.
    void setupLayers(const std::shared_ptr<ca::Layer>& centreLine,
                     const std::vector<std::shared_ptr<ca::Layer>>& edgeThumbs);

    // Places the subclass's own layers and paths in the box's coordinates,
    // inside the layer-placement transaction.
    virtual void placeOutline(double width, double height) = 0;
    // When an edge thumb lies under `location`, marks it held and returns its
    // handle: the middle of its edge, from the box's centre, unturned.
    virtual std::optional<cg::Point> grabEdgeThumb(cg::Point) { return std::nullopt; }
    // Resizes along the held edge thumb's axis to twice `distance`, at least
    // the minimum size; false when no edge thumb is held.
    virtual bool resizeHeldEdge(double) { return false; }
    virtual void releaseEdgeThumb() {}

private:
    cg::Point centre() const { return pointOfFraction(position); }
    // Scales the box, keeping its aspect ratio, so that its turned corner
    // lies `distance` from the centre; neither side goes below the minimum.
    void scaleToCornerDistance(double distance);

    cg::Size defaultContentSize_;
    double minimumSize_;
};

}  // namespace quillmoren
