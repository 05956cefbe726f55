/*
 * Draws the lips outline from a fixed design path stretched to the box, with a round resize thumb
 * inside the box's content layer.
 */
#include "Quillmoren/Controls/LipsControl.h"

namespace quillmoren {

LipsControl::LipsControl(const cg::Rect& frame)
    : ResizableOutlineControl(frame, defaultContentSize), thumbLayer(std::make_shared<ca::Layer>()) {
    addThumb({thumbLayer.get(), &draggingThumb, std::nullopt});
    setLeastSize(minimumDistanceWidth, minimumDistanceHeight);
    setOutlineStroke(*contentLayer, lineColor);
    setRoundKnob(*thumbLayer, thumbSpace);
    // The thumb is added to the content layer, so its position is in the box's own coordinates and
    // it moves with the box.
    contentLayer->addSublayer(thumbLayer);
}

cg::Path LipsControl::lipsPath(cg::Size size) {
    cg::Path path;
    path.move({111.5, 17.6});
    path.addCurve({158, 50.5}, {141.8, 28}, {158, 43});
    path.addCurve({80.8, 84}, {158, 58}, {129, 84});
    path.addCurve({2, 50.5}, {32.6, 84}, {2, 57.5});
    path.addCurve({48.8, 17.6}, {2, 43.5}, {18.2, 28});
    path.addCurve({79.8, 24.5}, {58.3, 14.4}, {68.3, 24.5});
    path.addCurve({111.5, 17.6}, {91.2, 24.5}, {102.2, 14.4});
    path.closeSubpath();
    // Each axis is scaled on its own, so a 240 × 150 box scales both axes by 1.5, while a box with
    // another aspect ratio distorts the mouth.
    return path.copy(cg::AffineTransform::makeScale(size.width / defaultContentSize.width,
                                                    size.height / defaultContentSize.height));
}

// The thumb sits a thumb's side in from the box's right and bottom edges.
void LipsControl::placeOutline(double width, double height) {
    contentLayer->setPath(lipsPath({width, height}));
    thumbLayer->setPosition({width - thumbSpace, height - thumbSpace});
    thumbLayer->setBounds({0, 0, thumbSpace, thumbSpace});
    curveOffset = 0.02;
}

}  // namespace quillmoren
