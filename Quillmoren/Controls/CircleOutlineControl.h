#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// What the eye and breast overlays share: a circle of `radius` about
// `position`, drawn in `contentLayer` (its bounding square), moved by its
// body with the frame clamp and sized by a round thumb, which sets the radius
// from the finger's distance to the centre within the room to the nearest
// side of the limit rectangle. Each move sends value changed and touch drag
// inside in one call; letting go sends nothing.
template <class ContentLayer>
class CircleOutlineControl : public LimitControl {
public:
    static constexpr double defaultRadius = 60;

    cg::Point position{0.5, 0.5};
    double radius = defaultRadius;
    std::shared_ptr<ContentLayer> contentLayer;
    // The resize thumb, a round knob.
    std::shared_ptr<ca::Layer> thumbLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingThumb = false;
    bool draggingForm = false;
    // The thumb's side, and the least radius a thumb drag asks for.
    const double thumbSpace = 24;

    void reset() override;
    void updateLayerFrames();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;

protected:
    // Adds `contentLayer` to the control's layer; each subclass builds the
    // rest of the tree and places the thumb in it.
    explicit CircleOutlineControl(const cg::Rect& frame);

    // Places the subclass's layers inside the bounding square, whose side is
    // 2 × radius, within the layer-placement transaction.
    virtual void placeInsideSquare() = 0;
    // Shows or clears a tint while a part is held; none by default.
    virtual void setHeld(bool) {}

private:
    void trackingDidEnd() override;
    // The radius a thumb drag asks for: the finger's distance from the
    // circle's centre, at least `thumbSpace`, at most the room from the
    // centre to the nearest side of the limit rectangle. Absent when there is
    // no room (the centre on or beyond a side), so the circle keeps its radius.
    std::optional<double> radiusForThumbDrag(cg::Point touch) const;
};

extern template class CircleOutlineControl<ca::Layer>;
extern template class CircleOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
