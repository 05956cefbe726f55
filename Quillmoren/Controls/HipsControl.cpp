#include "Quillmoren/Controls/HipsControl.h"

namespace quillmoren {

HipsControl::HipsControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      highlightColor(accentHighlightColor()),
      contentLayer(std::make_shared<ca::Layer>()),
      highlightLayer(std::make_shared<ca::ShapeLayer>()),
      horizontalLineLayer(std::make_shared<ca::Layer>()),
      middleThumbLayer(std::make_shared<ca::Layer>()),
      rotateThumbLayer(std::make_shared<ca::Layer>()),
      leftCurvLayer(std::make_shared<ca::ShapeLayer>()),
      rigthCurvLayer(std::make_shared<ca::ShapeLayer>()) {
    setupLayers();
}

void HipsControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    layer()->addSublayer(contentLayer);

    highlightLayer->setFillColor(ui::Color::clear());
    highlightLayer->setLineWidth(3);
    highlightLayer->setLineCap(ca::LineCap::round);
    highlightLayer->setStrokeColor(std::nullopt);
    contentLayer->addSublayer(highlightLayer);

    horizontalLineLayer->setBackgroundColor(lineColor);
    horizontalLineLayer->setCornerRadius(1.5);
    contentLayer->addSublayer(horizontalLineLayer);

    middleThumbLayer->setBackgroundColor(thumbColor);
    middleThumbLayer->setCornerRadius(thumbSpace / 2);
    contentLayer->addSublayer(middleThumbLayer);

    for (const auto& curve : {leftCurvLayer, rigthCurvLayer}) {
        curve->setFillColor(ui::Color::clear());
        curve->setStrokeColor(lineColor);
        curve->setLineWidth(3);
        curve->setLineCap(ca::LineCap::round);
        contentLayer->addSublayer(curve);
    }

    setKnobImage(*rotateThumbLayer, "quillmoren-diagonal-knob");
    layer()->addSublayer(rotateThumbLayer);
}

void HipsControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    contentSize = defaultContentSize;
    updateLayerFrames();
}

void HipsControl::reload() {
    position = positionInsideLimit(contentLayer->frame());
    updateLayerFrames();
}

void HipsControl::updateLayerFrames() {
    const double t = thumbSpace;
    const double w = contentSize.width;
    const double h = contentSize.height;
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, w, h});
        highlightLayer->setFrame(contentLayer->bounds());
        horizontalLineLayer->setFrame({t, (h - 3) / 2, w - 2 * t, 3});
        middleThumbLayer->setFrame({(w - t) / 2, (h - t) / 2, t, t});
        leftCurvLayer->setFrame({0, 0, t, h});
        rigthCurvLayer->setFrame({w - t, 0, t, h});

        // Arcs starting t inside the sides and bowing outwards to 1.5 points
        // from them; the highlight fills the area between them.
        const cg::Rect r = leftCurvLayer->bounds();
        cg::Path left;
        left.move({r.maxX(), r.minY() + 1.5});
        left.addQuadCurve({r.maxX(), r.maxY() - 1.5}, {r.minX() - t + 3, r.midY()});
        leftCurvLayer->setPath(left);
        cg::Path right;
        right.move({r.minX(), r.minY() + 1.5});
        right.addQuadCurve({r.minX(), r.maxY() - 1.5}, {t + r.maxX() - 3, r.midY()});
        rigthCurvLayer->setPath(right);
        cg::Path between;
        between.move({t, 0});
        between.addQuadCurve({t, h}, {-t + 3, h / 2});
        between.addLine({w - t, h});
        between.addQuadCurve({w - t, 0}, {w + t - 3, h / 2});
        between.addLine({t, 0});
        highlightLayer->setPath(between);

        const cg::Rect frame = contentLayer->frame();
        rotateThumbLayer->setPosition({frame.maxX() - t, frame.maxY()});
        rotateThumbLayer->setBounds({0, 0, t, t});
    });
    curveOffset = (-t + 3) / bounds().width();
}

void HipsControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool HipsControl::pointInside(cg::Point point, const ui::Event*) const {
    return rotateThumbLayer->frame().contains(point) || contentLayer->frame().contains(point);
}

bool HipsControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    if (rotateThumbLayer->frame().contains(location))
        draggingThumb = true;
    else if (initialFrame.contains(location))
        draggingForm = true;
    else
        return false;
    withoutAnimation([&] { highlightLayer->setFillColor(highlightColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool HipsControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    const double dx = location.x - initialLocation.x;
    const double dy = location.y - initialLocation.y;
    const cg::Rect& start = initialFrame;
    cg::Rect candidate;
    if (draggingThumb)
        // Resizes both sides about the centre; the knob turns nothing.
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

void HipsControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void HipsControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void HipsControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingForm = false;
    draggingThumb = false;
    // Outside any transaction: the highlight fades out.
    highlightLayer->setFillColor(std::nullopt);
}

}  // namespace quillmoren
