/*
 * Implements the setters and animation bookkeeping of a gradient layer. Only the start and end
 * points are animatable. Colours, locations and type report a change and are then replaced
 * outright. The points go through the base layer's change helper, and are settled, checked and
 * cleared together with the base layer's own properties.
 */
#include "platform/ca/GradientLayer.h"

namespace ca {

void GradientLayer::setColors(std::vector<cg::Color> colors) {
    changed();
    colors_ = std::move(colors);
}

void GradientLayer::setLocations(std::optional<std::vector<double>> locations) {
    changed();
    locations_ = std::move(locations);
}

void GradientLayer::setStartPoint(cg::Point point) { change(startPoint_, point); }
void GradientLayer::setEndPoint(cg::Point point) { change(endPoint_, point); }

void GradientLayer::setType(GradientType type) {
    changed();
    type_ = type;
}

std::shared_ptr<Layer> GradientLayer::makeCopy() const { return std::shared_ptr<Layer>(new GradientLayer(*this)); }

void GradientLayer::settleAnimations(ns::TimeInterval now) {
    Layer::settleAnimations(now);
    startPoint_.settle(now);
    endPoint_.settle(now);
}

// Running while any base property or either point still animates at `now`.
bool GradientLayer::hasRunningAnimations(ns::TimeInterval now) const {
    return Layer::hasRunningAnimations(now) || startPoint_.isRunning(now) || endPoint_.isRunning(now);
}

void GradientLayer::removeAnimations() {
    Layer::removeAnimations();
    startPoint_.run.reset();
    endPoint_.run.reset();
}

}  // namespace ca
