#include "Quillmoren/Controls/EdgeThumbOutlineControl.h"

namespace quillmoren {

template <class ContentLayer>
EdgeThumbOutlineControl<ContentLayer>::EdgeThumbOutlineControl(const cg::Rect& frame,
                                                               cg::Size defaultContentSize)
    : ResizableOutlineControl<ContentLayer>(frame, defaultContentSize),
      leftLineLayer(std::make_shared<ca::ShapeLayer>()),
      rigthLineLayer(std::make_shared<ca::ShapeLayer>()) {
    for (const auto& thumb : edgeThumbs()) this->addThumb({thumb.layer, thumb.held, thumb.edge});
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
    leftLineLayer->setFrame({0, 0, t / 2, height});
    rigthLineLayer->setFrame({width - t / 2, 0, t / 2, height});
    // Both paths are built from the left strip: the two always have one size.
    const cg::Rect r = leftLineLayer->bounds();
    cg::Path left;
    left.move({r.minX(), r.minY() + 1.5});
    left.addQuadCurve({r.minX(), r.maxY() - 1.5}, {2 * r.maxX(), r.midY()});
    leftLineLayer->setPath(left);
    cg::Path right;
    right.move({r.maxX(), r.minY() + 1.5});
    right.addQuadCurve({r.maxX(), r.maxY() - 1.5}, {-r.maxX(), r.midY()});
    rigthLineLayer->setPath(right);
}

template class EdgeThumbOutlineControl<ca::Layer>;
template class EdgeThumbOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
