#include "Quillmoren/Controls/RotatingOutlineControl.h"

#include <cmath>

namespace quillmoren {

RotatingOutlineControl::RotatingOutlineControl(const cg::Rect& frame, cg::Size defaultContentSize,
                                               double minimumSize)
    : LimitControl(frame),
      contentSize(defaultContentSize),
      lineColor(accentColor()),
      highlightColor(accentHighlightColor()),
      contentLayer(std::make_shared<ca::Layer>()),
      highlightLayer(std::make_shared<ca::ShapeLayer>()),
      dotLayer(std::make_shared<ca::Layer>()),
      leftCurvLayer(std::make_shared<ca::ShapeLayer>()),
      rigthCurvLayer(std::make_shared<ca::ShapeLayer>()),
      rotateThumbLayer(std::make_shared<ca::Layer>()),
      defaultContentSize_(defaultContentSize),
      minimumSize_(minimumSize) {}

void RotatingOutlineControl::setupLayers(const std::shared_ptr<ca::Layer>& centreLine,
                                         const std::vector<std::shared_ptr<ca::Layer>>& edgeThumbs) {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    layer()->addSublayer(contentLayer);

    highlightLayer->setFillColor(ui::Color::clear());
    highlightLayer->setLineWidth(3);
    highlightLayer->setLineCap(ca::LineCap::round);
    highlightLayer->setStrokeColor(std::nullopt);
    contentLayer->addSublayer(highlightLayer);

    centreLine->setBackgroundColor(lineColor);
    centreLine->setCornerRadius(0.75);
    contentLayer->addSublayer(centreLine);

    dotLayer->setBackgroundColor(ui::Color::white());
    dotLayer->setCornerRadius(dotSize.width * 0.5);
    contentLayer->addSublayer(dotLayer);

    for (const auto& curve : {leftCurvLayer, rigthCurvLayer}) {
        curve->setFillColor(ui::Color::clear());
        curve->setStrokeColor(lineColor);
        curve->setLineWidth(3);
        curve->setLineCap(ca::LineCap::round);
        contentLayer->addSublayer(curve);
    }
    for (const auto& thumb : edgeThumbs) contentLayer->addSublayer(thumb);

    setKnobImage(*rotateThumbLayer, "quillmoren-diagonal-knob");
    layer()->addSublayer(rotateThumbLayer);
}

void RotatingOutlineControl::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    contentSize = defaultContentSize_;
    updateLayerFrames();
    rotationAngle = defaultRotationAngle;
    updateLayerFrames();
}

void RotatingOutlineControl::reload() {
    position = positionInsideLimit(contentLayer->frame());
    updateLayerFrames();
}

void RotatingOutlineControl::updateLayerFrames() {
    const double w = contentSize.width;
    const double h = contentSize.height;
    withoutAnimation([&] {
        const cg::Point c = centre();
        contentLayer->setPosition(c);
        contentLayer->setBounds({0, 0, w, h});
        contentLayer->setAffineTransform(cg::AffineTransform::makeRotation(rotationAngle));
        highlightLayer->setFrame({0, 0, w, h});
        dotLayer->setFrame(
            {w / 2 - dotSize.width / 2, h / 2 - dotSize.height / 2, dotSize.width, dotSize.height});
        placeOutline(w, h);
        // The knob sits on the turned lower right corner and is never turned itself.
        const cg::Point corner = cg::apply(contentLayer->affineTransform(), cg::Point{w / 2, h / 2});
        rotateThumbLayer->setPosition({c.x + corner.x, c.y + corner.y});
        rotateThumbLayer->setBounds({0, 0, thumbSize, thumbSize});
    });
}

void RotatingOutlineControl::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

bool RotatingOutlineControl::pointInside(cg::Point point, const ui::Event*) const {
    return rotateThumbLayer->frame().contains(point) || contentLayer->frame().contains(point);
}

bool RotatingOutlineControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    initialRotationAngle = rotationAngle;

    std::optional<cg::Point> handle;
    if (rotateThumbLayer->frame().contains(location)) {
        draggingRotation = true;
        handle = cg::Point{contentSize.width / 2, contentSize.height / 2};
    } else if (!initialFrame.contains(location)) {
        return false;
    } else if (!(handle = grabEdgeThumb(location))) {
        draggingForm = true;
    }
    if (handle) {
        // The handle point turned with the box; the drag keeps the finger's
        // offset to it, so the size follows the finger without a jump.
        const cg::Point c = centre();
        const cg::Point turned = cg::apply(contentLayer->affineTransform(), *handle);
        initialDeltaX = c.x + turned.x - location.x;
        initialDeltaY = c.y + turned.y - location.y;
    }
    withoutAnimation([&] { highlightLayer->setFillColor(highlightColor); });
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

bool RotatingOutlineControl::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point p = locationInCanvas(touch);
    const cg::Point c = centre();
    // Where the held handle point is to go.
    const cg::Point g{p.x + initialDeltaX, p.y + initialDeltaY};
    const double distance = std::hypot(g.x - c.x, g.y - c.y);
    if (draggingRotation) {
        rotationAngle = std::atan2(g.y - c.y, g.x - c.x) -
                        std::atan2(initialLocation.y - c.y, initialLocation.x - c.x) + initialRotationAngle;
        updateLayerFrames();
        scaleToCornerDistance(distance);
    } else if (!resizeHeldEdge(distance)) {
        if (!draggingForm) return false;
        position = positionWithCentreInsideLimit(
            initialFrame.offsetBy(p.x - initialLocation.x, p.y - initialLocation.y));
    }
    updateLayerFrames();
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

void RotatingOutlineControl::scaleToCornerDistance(double distance) {
    const double m = minimumSize_;
    const double ratio = contentSize.width / contentSize.height;
    double height = 2 * distance / std::sqrt(ratio * ratio + 1);
    double width = ratio * height;
    if (width < m) {
        width = m;
        height = m / ratio;
    }
    if (height < m) {
        height = m;
        width = ratio * m;
    }
    contentSize = {width, height};
}

void RotatingOutlineControl::endTracking(const ui::Touch*, const ui::Event*) {
    resetTrackingState();
}

void RotatingOutlineControl::cancelTracking(const ui::Event*) {
    resetTrackingState();
}

void RotatingOutlineControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    initialDeltaX = 0;
    initialDeltaY = 0;
    draggingRotation = false;
    draggingForm = false;
    releaseEdgeThumb();
    // Outside any transaction: the highlight fades out.
    highlightLayer->setFillColor(std::nullopt);
}

}  // namespace quillmoren
