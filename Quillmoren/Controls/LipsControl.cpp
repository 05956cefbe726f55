#include "Quillmoren/Controls/LipsControl.h"

namespace quillmoren {

LipsControl::LipsControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      contentLayer(std::make_shared<ca::ShapeLayer>()),
      thumbLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void LipsControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    contentLayer->setFillColor(ui::Color::clear());
    contentLayer->setStrokeColor(lineColor);
    contentLayer->setLineWidth(3);
    setRoundKnob(*thumbLayer, thumbSpace);
    contentLayer->addSublayer(thumbLayer);
    layer()->addSublayer(contentLayer);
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
    return path.copy(cg::AffineTransform::makeScale(size.width / defaultContentSize.width,
                                                    size.height / defaultContentSize.height));
}

void LipsControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    contentSize = defaultContentSize;
    updateLayerFrames();
}

void LipsControl::updateLayerFrames() {
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, contentSize.width, contentSize.height});
        contentLayer->setPath(lipsPath(contentSize));
        thumbLayer->setPosition({contentSize.width - thumbSpace, contentSize.height - thumbSpace});
        thumbLayer->setBounds({0, 0, thumbSpace, thumbSpace});
    });
    curveOffset = 0.02;
}

void LipsControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool LipsControl::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

bool LipsControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    if (!initialFrame.contains(location)) return false;
    if (thumbLayer->contains(thumbLayer->convertFrom(location, layer().get())))
        draggingThumb = true;
    else
        draggingForm = true;
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool LipsControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    const double dx = location.x - initialLocation.x;
    const double dy = location.y - initialLocation.y;
    const cg::Rect& start = initialFrame;
    cg::Rect candidate;
    if (draggingThumb)
        // Grows or shrinks about the unchanged centre, twice the finger's move.
        candidate = {start.origin.x - dx, start.origin.y - dy, start.size.width + 2 * dx,
                     start.size.height + 2 * dy};
    else if (draggingForm)
        candidate = start.offsetBy(dx, dy);
    else
        return false;

    applyOutlineCandidate(candidate, draggingForm, minimumDistanceWidth, minimumDistanceHeight, position,
                          contentSize);
    updateLayerFrames();
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

void LipsControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void LipsControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void LipsControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingThumb = false;
    draggingForm = false;
}

}  // namespace quillmoren
