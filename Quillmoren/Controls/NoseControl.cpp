#include "Quillmoren/Controls/NoseControl.h"

namespace quillmoren {

NoseControl::NoseControl(const cg::Rect& frame)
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

void NoseControl::setupLayers() {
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

void NoseControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    contentSize = defaultContentSize;
    updateLayerFrames();
}

void NoseControl::updateLayerFrames() {
    const double t = thumbSpace;
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, contentSize.width, contentSize.height});
        const double w = contentSize.width;
        const double h = contentSize.height;
        leftLineLayer->setFrame({0, 0, t, h});
        rigthLineLayer->setFrame({w - t, 0, t, h});
        placeEdgeThumbs(*topThumbLayer, *bottomThumbLayer, *leftThumbLayer, *rightThumbLayer, contentSize, t);

        // Each side starts t in from the outline's edge at the top and flares
        // outwards to the outline's lower corner.
        const cg::Rect r = leftLineLayer->bounds();
        cg::Path left;
        left.move({r.maxX(), r.minY() + 1.5});
        left.addCurve({r.minX() + 1.5, r.maxY() - 1.5}, {26.92, h / 1.7913}, {21.03, h / 1.2989});
        leftLineLayer->setPath(left);
        cg::Path right;
        right.move({r.minX(), r.minY() + 1.5});
        right.addCurve({r.maxX() - 1.5, r.maxY() - 1.5}, {-0.58, h / 1.7913}, {5.31, h / 1.2989});
        rigthLineLayer->setPath(right);
    });
}

void NoseControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool NoseControl::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

bool NoseControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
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

bool NoseControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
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

std::optional<LimitControl::Edge> NoseControl::heldEdge() const {
    if (draggingTop) return Edge::top;
    if (draggingBottom) return Edge::bottom;
    if (draggingLeft) return Edge::left;
    if (draggingRight) return Edge::right;
    return std::nullopt;
}

void NoseControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void NoseControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void NoseControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingTop = draggingBottom = draggingLeft = draggingRight = draggingForm = false;
}

}  // namespace quillmoren
