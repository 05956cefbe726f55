/*
 * Builds the edge-thumb outline on top of ResizableOutlineControl. The constructor registers each
 * edge thumb with its held flag and edge, sets the least box size, and adds the side lines before
 * the thumbs, so the thumbs draw above the lines. placeOutline redraws the side lines and places
 * the thumbs again for each new box size.
 */
#include "Quillmoren/Controls/EdgeThumbOutlineControl.h"

#include "Quillmoren/Controls/OutlineCurves.h"

namespace quillmoren {

template <class ContentLayer>
EdgeThumbOutlineControl<ContentLayer>::EdgeThumbOutlineControl(const cg::Rect& frame,
                                                               cg::Size defaultContentSize)
    : ResizableOutlineControl<ContentLayer>(frame, defaultContentSize),
      leftLineLayer(std::make_shared<ca::ShapeLayer>()),
      rigthLineLayer(std::make_shared<ca::ShapeLayer>()) {
    for (const auto& thumb : edgeThumbs()) this->addThumb({thumb.layer, thumb.held, thumb.edge});
    // With 24 this is 72 points for both width and height.
    const double least = 3 * minimumDistanceBetweenThumb;
    this->setLeastSize(least, least);
    for (const auto& line : {leftLineLayer, rigthLineLayer}) {
        setSideLineStroke(*line, this->lineColor);
        this->contentLayer->addSublayer(line);
    }
    addEdgeThumbs(*this->contentLayer);
}

template <class ContentLayer>
void EdgeThumbOutlineControl<ContentLayer>::placeOutline(double width, double height) {
    placeSideLines(width, height);
    placeEdgeThumbs({width, height}, thumbSpace);
}

template <class ContentLayer>
void EdgeThumbOutlineControl<ContentLayer>::placeSideLines(double width, double height) {
    const double t = thumbSpace;
    // Each strip is half a thumb wide, 12 points for a 24-point thumb, against the box's left or
    // right side.
    leftLineLayer->setFrame({0, 0, t / 2, height});
    rigthLineLayer->setFrame({width - t / 2, 0, t / 2, height});
    const SideCurves curves = inwardSideCurves(t / 2, height);
    leftLineLayer->setPath(curves.left);
    rigthLineLayer->setPath(curves.right);
}

template class EdgeThumbOutlineControl<ca::Layer>;
template class EdgeThumbOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
