#pragma once

#include <memory>

#include "Quillmoren/Controls/EdgeThumbs.h"
#include "Quillmoren/Controls/ResizableOutlineControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// The neck outline and the older nose and waist outlines: two side lines and
// four edge thumbs, each resizing the box about its centre, where every side
// must stay at least three thumb distances (72 points) long. The side lines
// are the neck's unless a subclass draws its own.
template <class ContentLayer>
class EdgeThumbOutlineControl : public ResizableOutlineControl<ContentLayer>, public EdgeThumbs {
public:
    std::shared_ptr<ca::ShapeLayer> leftLineLayer;
    std::shared_ptr<ca::ShapeLayer> rigthLineLayer;
    const double lineWidth = 3;
    const double thumbSpace = 24;
    // Three times it is the smallest side a resize accepts.
    const double minimumDistanceBetweenThumb = 24;

protected:
    // Adds the side lines, then the thumbs, to `contentLayer`.
    EdgeThumbOutlineControl(const cg::Rect& frame, cg::Size defaultContentSize);

    void placeOutline(double width, double height) override;
    // The neck's side lines: strips half a thumb wide against the box's
    // sides, each line bowing inwards by a strip's width at mid-height, where
    // the middle of the left or right thumb lies on it.
    virtual void placeSideLines(double width, double height);
};

extern template class EdgeThumbOutlineControl<ca::Layer>;
extern template class EdgeThumbOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
