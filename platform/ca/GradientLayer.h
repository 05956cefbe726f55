#pragma once

#include <optional>
#include <vector>

#include "platform/ca/Layer.h"

namespace ca {

enum class GradientType { axial, radial };

// A layer filled with a colour gradient over its bounds, above its
// background. Points are fractions of the bounds: (0, 0) top left, (1, 1)
// bottom right.
class GradientLayer : public Layer {
public:
    GradientLayer() = default;

    const std::vector<cg::Color>& colors() const { return colors_; }
    void setColors(std::vector<cg::Color> colors);
    // Where each colour stops, from 0 to 1; absent spreads them evenly.
    const std::optional<std::vector<double>>& locations() const { return locations_; }
    void setLocations(std::optional<std::vector<double>> locations);
    // Axial: the gradient runs from start to end. Radial: start is the
    // centre, and the distance to end along each axis is that axis' radius.
    cg::Point startPoint() const { return startPoint_.model; }
    void setStartPoint(cg::Point point);
    cg::Point endPoint() const { return endPoint_.model; }
    void setEndPoint(cg::Point point);
    GradientType type() const { return type_; }
    void setType(GradientType type);

protected:
    GradientLayer(const GradientLayer& other) = default;
    std::shared_ptr<Layer> makeCopy() const override;
    void settleAnimations(ns::TimeInterval now) override;
    bool hasRunningAnimations(ns::TimeInterval now) const override;
    void removeAnimations() override;

private:
    std::vector<cg::Color> colors_;
    std::optional<std::vector<double>> locations_;
    Animatable<cg::Point> startPoint_{cg::Point{0.5, 0.0}};
    Animatable<cg::Point> endPoint_{cg::Point{0.5, 1.0}};
    GradientType type_ = GradientType::axial;
};

}  // namespace ca
