#include "Quillmoren/Controls/WaistControl.h"

namespace quillmoren {

WaistControl::WaistControl(const cg::Rect& frame)
    : LimitControl(frame),
      lineColor(accentColor()),
      highlightColor(accentHighlightColor()),
      contentLayer(std::make_shared<ca::Layer>()),
      highlightLayer(std::make_shared<ca::ShapeLayer>()),
      leftLineLayer(std::make_shared<ca::ShapeLayer>()),
      rigthLineLayer(std::make_shared<ca::ShapeLayer>()),
      middleLineLayer(std::make_shared<ca::Layer>()),
      topThumbLayer(std::make_shared<ca::Layer>()),
      bottomThumbLayer(std::make_shared<ca::Layer>()),
      leftThumbLayer(std::make_shared<ca::Layer>()),
      rightThumbLayer(std::make_shared<ca::Layer>()),
      middleThumbLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void WaistControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    layer()->addSublayer(contentLayer);

    highlightLayer->setFillColor(ui::Color::clear());
    highlightLayer->setLineWidth(3);
    highlightLayer->setLineCap(ca::LineCap::round);
    highlightLayer->setStrokeColor(std::nullopt);
    contentLayer->addSublayer(highlightLayer);

    for (const auto& line : {leftLineLayer, rigthLineLayer}) {
        line->setFillColor(ui::Color::clear());
        line->setStrokeColor(lineColor);
        line->setLineWidth(3);
        line->setLineCap(ca::LineCap::round);
        contentLayer->addSublayer(line);
    }
    middleLineLayer->setBackgroundColor(lineColor);
    contentLayer->addSublayer(middleLineLayer);

    setKnobImage(*topThumbLayer, "quillmoren-top-knob");
    setKnobImage(*bottomThumbLayer, "quillmoren-bottom-knob");
    setKnobImage(*leftThumbLayer, "quillmoren-left-knob");
    setKnobImage(*rightThumbLayer, "quillmoren-right-knob");
    for (const auto& thumb : {topThumbLayer, bottomThumbLayer, leftThumbLayer, rightThumbLayer})
        contentLayer->addSublayer(thumb);

    middleThumbLayer->setBackgroundColor(thumbColor);
    middleThumbLayer->setCornerRadius(thumbSpace / 2);
    contentLayer->addSublayer(middleThumbLayer);
}

void WaistControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    contentSize = defaultContentSize;
    updateLayerFrames();
}

void WaistControl::reload() {
    position = positionInsideLimit(contentLayer->frame());
    updateLayerFrames();
}

void WaistControl::updateLayerFrames() {
    const double t = thumbSpace;
    const double w = contentSize.width;
    const double h = contentSize.height;
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, w, h});
        highlightLayer->setFrame(contentLayer->bounds());
        leftLineLayer->setFrame({0, 0, t / 2, h});
        rigthLineLayer->setFrame({w - t / 2, 0, t / 2, h});
        middleLineLayer->setFrame({(w - 3) / 2, t / 2, 3, h - t});
        placeEdgeThumbs(*topThumbLayer, *bottomThumbLayer, *leftThumbLayer, *rightThumbLayer, contentSize, t);
        middleThumbLayer->setFrame({(w - t) / 2, (h - t) / 2, t, t});

        // Both lines bow inwards to the middle of their strip's far side; the
        // highlight fills the area between them.
        const cg::Rect r = leftLineLayer->bounds();
        cg::Path left;
        left.move({r.minX(), r.minY() + 1.5});
        left.addQuadCurve({r.minX(), r.maxY() - 1.5}, {2 * r.maxX(), r.midY()});
        leftLineLayer->setPath(left);
        cg::Path right;
        right.move({r.maxX(), r.minY() + 1.5});
        right.addQuadCurve({r.maxX(), r.maxY() - 1.5}, {-r.maxX(), r.midY()});
        rigthLineLayer->setPath(right);

        const double bow = 2 * leftLineLayer->bounds().width();
        cg::Path between;
        between.move({0, 0});
        between.addQuadCurve({0, h}, {bow, h / 2});
        between.addLine({w, h});
        between.addQuadCurve({w, 0}, {w - 2 * rigthLineLayer->bounds().width(), h / 2});
        between.addLine({0, 0});
        highlightLayer->setPath(between);
    });
    curveOffset = 2 * leftLineLayer->bounds().width() / bounds().width();
}

void WaistControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool WaistControl::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

bool WaistControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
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
    withoutAnimation([&] { highlightLayer->setFillColor(highlightColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool WaistControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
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

std::optional<LimitControl::Edge> WaistControl::heldEdge() const {
    if (draggingTop) return Edge::top;
    if (draggingBottom) return Edge::bottom;
    if (draggingLeft) return Edge::left;
    if (draggingRight) return Edge::right;
    return std::nullopt;
}

void WaistControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void WaistControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void WaistControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingTop = draggingBottom = draggingLeft = draggingRight = draggingForm = false;
    // Outside any transaction: the highlight fades out.
    highlightLayer->setFillColor(std::nullopt);
}

}  // namespace quillmoren
