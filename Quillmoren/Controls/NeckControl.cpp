#include "Quillmoren/Controls/NeckControl.h"

namespace quillmoren {

NeckControl::NeckControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      contentLayer(std::make_shared<ca::ShapeLayer>()),
      leftLineLayer(std::make_shared<ca::ShapeLayer>()),
      rigthLineLayer(std::make_shared<ca::ShapeLayer>()),
      topThumbLayer(std::make_shared<ca::Layer>()),
      bottomThumbLayer(std::make_shared<ca::Layer>()),
      leftThumbLayer(std::make_shared<ca::Layer>()),
      rightThumbLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void NeckControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    layer()->addSublayer(contentLayer);
    for (const auto& line : {leftLineLayer, rigthLineLayer}) {
        line->setFillColor(ui::Color::clear());
        line->setStrokeColor(lineColor);
        line->setLineWidth(3);
        line->setLineCap(ca::LineCap::round);
        contentLayer->addSublayer(line);
    }
    setKnobImage(*topThumbLayer, "quillmoren-top-knob");
    setKnobImage(*bottomThumbLayer, "quillmoren-bottom-knob");
    setKnobImage(*leftThumbLayer, "quillmoren-left-knob");
    setKnobImage(*rightThumbLayer, "quillmoren-right-knob");
    for (const auto& thumb : {topThumbLayer, bottomThumbLayer, leftThumbLayer, rightThumbLayer})
        contentLayer->addSublayer(thumb);
}

void NeckControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    contentSize = defaultContentSize;
    updateLayerFrames();
}

void NeckControl::updateLayerFrames() {
    const double t = thumbSpace;
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, contentSize.width, contentSize.height});
        const double w = contentSize.width;
        const double h = contentSize.height;
        leftLineLayer->setFrame({0, 0, t / 2, h});
        rigthLineLayer->setFrame({w - t / 2, 0, t / 2, h});
        placeEdgeThumbs(*topThumbLayer, *bottomThumbLayer, *leftThumbLayer, *rightThumbLayer, contentSize, t);

        // Both lines bow inwards to the middle of their strip's far side.
        const cg::Rect r = leftLineLayer->bounds();
        cg::Path left;
        left.move({r.minX(), r.minY() + 1.5});
        left.addQuadCurve({r.minX(), r.maxY() - 1.5}, {2 * r.maxX(), r.midY()});
        leftLineLayer->setPath(left);
        cg::Path right;
        right.move({r.maxX(), r.minY() + 1.5});
        right.addQuadCurve({r.maxX(), r.maxY() - 1.5}, {-r.maxX(), r.midY()});
        rigthLineLayer->setPath(right);
    });
}

void NeckControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool NeckControl::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

bool NeckControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    if (!initialFrame.contains(location)) return false;
    if (auto edge =
            edgeThumbAt(location, *topThumbLayer, *bottomThumbLayer, *leftThumbLayer, *rightThumbLayer)) {
        draggingTop = *edge == Edge::top;
        draggingBottom = *edge == Edge::bottom;
        draggingLeft = *edge == Edge::left;
        draggingRight = *edge == Edge::right;
    } else {
        draggingForm = true;
    }
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool NeckControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    const double dx = location.x - initialLocation.x;
    const double dy = location.y - initialLocation.y;
    cg::Rect candidate;
    if (auto edge = heldEdge())
        candidate = resizedByEdge(initialFrame, *edge, dx, dy);
    else if (draggingForm)
        candidate = initialFrame.offsetBy(dx, dy);
    else
        return false;
    const double least = 3 * minimumDistanceBetweenThumb;
    applyOutlineCandidate(candidate, draggingForm, least, least, position, contentSize);
    updateLayerFrames();
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

std::optional<LimitControl::Edge> NeckControl::heldEdge() const {
    if (draggingTop) return Edge::top;
    if (draggingBottom) return Edge::bottom;
    if (draggingLeft) return Edge::left;
    if (draggingRight) return Edge::right;
    return std::nullopt;
}

void NeckControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void NeckControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void NeckControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingTop = draggingBottom = draggingLeft = draggingRight = draggingForm = false;
}

}  // namespace quillmoren
