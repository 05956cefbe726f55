#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/EdgeThumbs.h"
#include "Quillmoren/Controls/LimitControl.h"
#include "Quillmoren/Controls/OutlineHighlight.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// What the nose, waist and hips overlays share: an outline box with two side
// curves, a centre line and a centre dot, moved by its body (centre clamp)
// and turned and scaled about its centre by a knob on its turned lower right
// corner, tinted while held. The nose and waist boxes also have four edge
// thumbs, each setting one side from the finger's distance to the centre.
// Each subclass draws its own curves.
class RotatingOutlineControl : public LimitControl, public OutlineHighlight {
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
    std::shared_ptr<ca::Layer> contentLayer;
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

protected:
    RotatingOutlineControl(const cg::Rect& frame, cg::Size defaultContentSize, double minimumSize);

    // The centre line: along the box's full height (nose and waist), or
    // across 66/100 of its width (hips); 1.5 points thick.
    enum class CentreLine { vertical, horizontal };
    // Builds the layer tree: `centreLine` above the highlight, the curves in
    // strips `stripWidth` wide against the box's sides, and the edge thumbs,
    // where given, above the curves. Called once by each subclass's constructor.
    void setupLayers(const std::shared_ptr<ca::Layer>& centreLine, CentreLine run, double stripWidth,
                     EdgeThumbs* edgeThumbs);

    // Draws the side curves in their strips and the highlight's area in the
    // box, whose size is `width` × `height`, within the layer-placement transaction.
    virtual void drawCurves(double width, double height) = 0;

private:
    void trackingDidEnd() override;
    cg::Point centre() const { return pointOfFraction(position); }
    // Scales the box, keeping its aspect ratio, so that its turned corner
    // lies `distance` from the centre; neither side goes below the minimum.
    void scaleToCornerDistance(double distance);
    // The held edge thumb's side becomes twice `distance`, at least the
    // minimum; false when no edge thumb is held.
    bool resizeHeldEdge(double distance);

    const cg::Size defaultContentSize_;
    const double minimumSize_;
    std::shared_ptr<ca::Layer> centreLine_;
    CentreLine centreLineRun_ = CentreLine::vertical;
    double stripWidth_ = 0;
    EdgeThumbs* edgeThumbs_ = nullptr;
};

}  // namespace quillmoren
