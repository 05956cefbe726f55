/*
 * Draws the eye overlay as a stroked shape layer. Its path is rebuilt from the radius at each
 * placement, and the round thumb is added inside it.
 */
#include "Quillmoren/Controls/EyeControl.h"

namespace quillmoren {

EyeControl::EyeControl(const cg::Rect& frame) : CircleOutlineControl(frame), lineColor(accentColor()) {
    setupLayers();
}

void EyeControl::setupLayers() {
    setOutlineStroke(*contentLayer, lineColor);
    contentLayer->addSublayer(thumbLayer);
}

cg::Path EyeControl::eyePath(double radius) {
    cg::Path path;
    path.move({60, 98});
    path.addCurve({119.5, 60.5}, {89.6, 98}, {119.5, 75.7});
    path.addCurve({60, 23}, {119.5, 45.3}, {89.6, 23});
    path.addCurve({1, 60.5}, {30.4, 23}, {1, 45.3});
    path.addCurve({60, 98}, {1, 75.7}, {30.4, 98});
    path.closeSubpath();
    // The design spans 120 points, so a radius of 60 gives scale 1 and a radius of 30 halves it.
    const double scale = 2 * radius / 120;
    return path.copy(cg::AffineTransform::makeScale(scale, scale));
}

void EyeControl::placeInsideSquare() {
    contentLayer->setCornerRadius(radius);
    contentLayer->setPath(eyePath(radius));
    const cg::Rect box = contentLayer->bounds();
    // The thumb's point lies a thumb's side in from the lower right corner of the bounding square,
    // so the thumb stays inside it.
    thumbLayer->setPosition({box.maxX() - thumbSpace, box.maxY() - thumbSpace});
    thumbLayer->setBounds({0, 0, thumbSpace, thumbSpace});
}

}  // namespace quillmoren
