/*
 * Sets a shape layer's look and keeps its animated values in step with Layer's. Fill color, stroke
 * color and line width go through change() and are the only ones settled, checked for running and
 * stripped of runs here, each after Layer's own; the other setters call changed() and then store
 * the value.
 */
#include "platform/ca/ShapeLayer.h"

namespace ca {

// The path and the other plain setters below take effect at once; none of them is settled or
// reported as running.
void ShapeLayer::setPath(std::optional<cg::Path> path) {
    changed();
    path_ = std::move(path);
}

void ShapeLayer::setFillColor(std::optional<cg::Color> color) { change(fillColor_, color); }
void ShapeLayer::setStrokeColor(std::optional<cg::Color> color) { change(strokeColor_, color); }
void ShapeLayer::setLineWidth(double width) { change(lineWidth_, width); }

void ShapeLayer::setFillRule(FillRule rule) {
    changed();
    fillRule_ = rule;
}

void ShapeLayer::setLineCap(LineCap cap) {
    changed();
    lineCap_ = cap;
}

void ShapeLayer::setLineJoin(LineJoin join) {
    changed();
    lineJoin_ = join;
}

void ShapeLayer::setMiterLimit(double limit) {
    changed();
    miterLimit_ = limit;
}

std::shared_ptr<Layer> ShapeLayer::makeCopy() const { return std::shared_ptr<Layer>(new ShapeLayer(*this)); }

void ShapeLayer::settleAnimations(ns::TimeInterval now) {
    Layer::settleAnimations(now);
    fillColor_.settle(now);
    strokeColor_.settle(now);
    lineWidth_.settle(now);
}

bool ShapeLayer::hasRunningAnimations(ns::TimeInterval now) const {
    return Layer::hasRunningAnimations(now) || fillColor_.isRunning(now) || strokeColor_.isRunning(now) ||
           lineWidth_.isRunning(now);
}

void ShapeLayer::removeAnimations() {
    Layer::removeAnimations();
    fillColor_.run.reset();
    strokeColor_.run.reset();
    lineWidth_.run.reset();
}

}  // namespace ca
