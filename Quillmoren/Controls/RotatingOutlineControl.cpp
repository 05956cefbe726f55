/*
 * Keeps a turned box as a centre fraction, an unturned size and an angle, and rebuilds every layer
 * from these in updateLayerFrames. beginTracking decides whether the knob, an edge thumb or the
 * body is held. For the knob or a thumb it stores the finger's offset from the turned handle
 * point. continueTracking carries that point with the finger and derives from it an angle and
 * scale, a single side, or a clamped centre. setupLayers must run before the first layout, because
 * updateLayerFrames reads centreLine_ unchecked.
 */
#include "Quillmoren/Controls/RotatingOutlineControl.h"

#include <algorithm>
#include <cmath>

namespace quillmoren {

// The layers are created here but attached only by setupLayers.
RotatingOutlineControl::RotatingOutlineControl(const cg::Rect& frame, cg::Size defaultContentSize,
                                               double minimumSize)
    : LimitControl(frame),
      contentSize(defaultContentSize),
      lineColor(accentColor()),
      contentLayer(std::make_shared<ca::Layer>()),
      dotLayer(std::make_shared<ca::Layer>()),
      leftCurvLayer(std::make_shared<ca::ShapeLayer>()),
      rigthCurvLayer(std::make_shared<ca::ShapeLayer>()),
      rotateThumbLayer(std::make_shared<ca::Layer>()),
      defaultContentSize_(defaultContentSize),
      minimumSize_(minimumSize) {}

void RotatingOutlineControl::setupLayers(const std::shared_ptr<ca::Layer>& centreLine, CentreLine run,
                                         double stripWidth, EdgeThumbs* edgeThumbs) {
    centreLine_ = centreLine;
    centreLineRun_ = run;
    stripWidth_ = stripWidth;
    edgeThumbs_ = edgeThumbs;

    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    // Sublayer order sets the stacking: highlight lowest, then centre line, dot, curves and edge
    // thumbs. The knob sits on the control's own layer, so the box's rotation never turns it.
    layer()->addSublayer(contentLayer);
    contentLayer->addSublayer(highlightLayer);

    centreLine->setBackgroundColor(lineColor);
    centreLine->setCornerRadius(0.75);
    contentLayer->addSublayer(centreLine);

    dotLayer->setBackgroundColor(ui::Color::white());
    // A radius of half the 8-point side makes the dot a circle.
    dotLayer->setCornerRadius(dotSize.width * 0.5);
    contentLayer->addSublayer(dotLayer);

    for (const auto& curve : {leftCurvLayer, rigthCurvLayer}) {
        setSideLineStroke(*curve, lineColor);
        contentLayer->addSublayer(curve);
    }
    if (edgeThumbs_) edgeThumbs_->addEdgeThumbs(*contentLayer);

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
    position = positionInsideLimit(contentLayer->frame()).value_or(position);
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
        // Everything inside the box is placed in its own, unturned coordinates.
        highlightLayer->setFrame({0, 0, w, h});
        centreLine_->setPosition({w / 2, h / 2});
        centreLine_->setBounds(centreLineRun_ == CentreLine::vertical ? cg::Rect{0, 0, 1.5, h}
                                                                      : cg::Rect{0, 0, w / 100 * 66, 1.5});
        dotLayer->setFrame(
            {w / 2 - dotSize.width / 2, h / 2 - dotSize.height / 2, dotSize.width, dotSize.height});
        leftCurvLayer->setFrame({0, 0, stripWidth_, h});
        rigthCurvLayer->setFrame({w - stripWidth_, 0, stripWidth_, h});
        if (edgeThumbs_) edgeThumbs_->placeEdgeThumbs(contentSize, thumbSize);
        drawCurves(w, h);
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
    // The knob is tested as well, since it sits centred on a corner and half of it lies outside
    // the box's frame.
    return rotateThumbLayer->frame().contains(point) || contentLayer->frame().contains(point);
}

bool RotatingOutlineControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    initialRotationAngle = rotationAngle;

    // The handle point of the held part, from the box's centre, unturned:
    // the corner for the knob, the middle of its edge for an edge thumb.
    const double w = contentSize.width;
    const double h = contentSize.height;
    std::optional<cg::Point> handle;
    // The knob is tried first, so a touch on it counts even outside the box. Edge thumbs are
    // looked for only inside the box, and any other point inside becomes a body drag.
    if (rotateThumbLayer->frame().contains(location)) {
        draggingRotation = true;
        handle = cg::Point{w / 2, h / 2};
    } else if (!initialFrame.contains(location)) {
        return false;
    } else if (const auto edge =
                   edgeThumbs_ ? edgeThumbs_->grabEdgeThumb(location, *layer()) : std::nullopt) {
        switch (*edge) {
            case EdgeThumbs::Edge::top:
                handle = cg::Point{0, -h / 2};
                break;
            case EdgeThumbs::Edge::bottom:
                handle = cg::Point{0, h / 2};
                break;
            case EdgeThumbs::Edge::left:
                handle = cg::Point{-w / 2, 0};
                break;
            case EdgeThumbs::Edge::right:
                handle = cg::Point{w / 2, 0};
                break;
        }
    } else {
        draggingForm = true;
    }
    if (handle) {
        // The handle point turned with the box; the drag keeps the finger's
        // offset to it, so the size follows the finger without a jump.
        const cg::Point c = centre();
        const cg::Point turned = cg::apply(contentLayer->affineTransform(), *handle);
        // Example: centre (200, 300), turned handle offset (50, 79.5) and touch (245, 375) give
        // deltas (5, 4.5).
        initialDeltaX = c.x + turned.x - location.x;
        initialDeltaY = c.y + turned.y - location.y;
    }
    showHighlight();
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
        // The box is placed at its new angle before the corner distance rescales it; the placement
        // below then draws the new size.
        rotationAngle = turnFollowingKnob(c, g, initialLocation, initialRotationAngle);
        updateLayerFrames();
        scaleToCornerDistance(distance);
    } else if (!resizeHeldEdge(distance)) {
        if (!draggingForm) return false;
        position = positionWithCentreInsideLimit(
                       initialFrame.offsetBy(p.x - initialLocation.x, p.y - initialLocation.y))
                       .value_or(position);
    }
    updateLayerFrames();
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

bool RotatingOutlineControl::resizeHeldEdge(double distance) {
    const auto edge = edgeThumbs_ ? edgeThumbs_->heldEdge() : std::nullopt;
    if (!edge) return false;
    // The full distance from the centre counts, not only along the thumb's axis.
    const double side = std::max(2 * distance, minimumSize_);
    if (*edge == EdgeThumbs::Edge::top || *edge == EdgeThumbs::Edge::bottom)
        contentSize.height = side;
    else
        contentSize.width = side;
    return true;
}

void RotatingOutlineControl::scaleToCornerDistance(double distance) {
    const double m = minimumSize_;
    const double ratio = contentSize.width / contentSize.height;
    // The corner lies at (w/2, h/2) from the centre, so with w = r·h the distance is h·√(r²+1)/2.
    // Example: r = 100/159 and distance 94 give about 159 high and 100 wide.
    double height = 2 * distance / std::sqrt(ratio * ratio + 1);
    double width = ratio * height;
    // Either clamp keeps the ratio, and together they leave both sides at least m. With ratio 2
    // and m 80, a width of 120 gives height 60, which becomes 80 with width 160.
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

void RotatingOutlineControl::trackingDidEnd() {
    resetTrackingState();
}

void RotatingOutlineControl::resetTrackingState() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    initialDeltaX = 0;
    initialDeltaY = 0;
    draggingRotation = false;
    draggingForm = false;
    // Releasing the edge thumbs and fading the tint undo whatever beginTracking started, whichever
    // part was held.
    if (edgeThumbs_) edgeThumbs_->releaseEdgeThumbs();
    fadeHighlight();
}

}  // namespace quillmoren
