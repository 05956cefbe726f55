#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Quillmoren/Controls/EdgeThumbs.h"
#include "Quillmoren/Controls/LimitControl.h"
#include "Quillmoren/Controls/OutlineHighlight.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// What the neck, lips and older nose, waist and hips overlays share: an
// outline box of `contentSize` about `position`, drawn in `contentLayer`,
// that the body moves and the thumbs resize about its centre. Every step
// starts again from the box at touch-down. A box is kept only while it lies
// inside the limit rectangle (its left edge strictly inside) and is large
// enough; a refused resize keeps the last accepted box, and a refused move
// is pulled inside with the frame clamp. Each move sends value changed,
// refused or not; letting go sends nothing.
template <class ContentLayer>
class ResizableOutlineControl : public LimitControl {
public:
    cg::Point position{0.5, 0.5};
    // The outline box, in points.
    cg::Size contentSize;
    std::optional<ui::Color> lineColor;
    // Its frame is the outline box.
    std::shared_ptr<ContentLayer> contentLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingForm = false;

    // The default box at the centre of the canvas.
    void reset() override;
    void updateLayerFrames();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;

protected:
    // Adds `contentLayer` to the control's layer; each subclass builds the
    // rest of the tree.
    ResizableOutlineControl(const cg::Rect& frame, cg::Size defaultContentSize);

    // A thumb that resizes the box by twice the finger's move, so that the
    // centre stays: an edge thumb moves its edge and the opposite one mirrors
    // it; a corner knob (no edge) moves the lower right corner and the upper
    // left mirrors it.
    struct Thumb {
        const ca::Layer* layer;
        bool* held;
        std::optional<EdgeThumbs::Edge> edge;
    };
    // Touches try the thumbs in the order they were added, before the body.
    void addThumb(const Thumb& thumb);
    // The smallest box a resize keeps: at least `width` wide and more than
    // `heightAbove` high.
    void setLeastSize(double width, double heightAbove);
    // A tint shown while the control is held.
    void setHighlight(OutlineHighlight& highlight);
    // The frame clamp applied to the box as it is, for the controls that are
    // reloaded after a zoom.
    void pullInsideLimit();

    // Places the subclass's layers and paths inside a box of `width` ×
    // `height`, within the layer-placement transaction.
    virtual void placeOutline(double width, double height) = 0;

private:
    void trackingDidEnd() override;
    const Thumb* heldThumb() const;
    // Whether a resized or moved box may be kept. The signed size is
    // compared, so a box turned inside out never passes.
    bool accepts(const cg::Rect& candidate) const;

    const cg::Size defaultContentSize_;
    double leastWidth_ = 0;
    double leastHeightAbove_ = 0;
    std::vector<Thumb> thumbs_;
    OutlineHighlight* highlight_ = nullptr;
};

extern template class ResizableOutlineControl<ca::Layer>;
extern template class ResizableOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
