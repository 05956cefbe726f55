#pragma once

#include <memory>
#include <optional>

#include "platform/ca/Layer.h"
#include "platform/cg/Path.h"

namespace ca {

using LineCap = cg::LineCap;
using LineJoin = cg::LineJoin;
enum class FillRule { nonZero, evenOdd };

// A layer that draws a path in its own coordinate space: filled, then
// stroked, above its background and below its sublayers.
class ShapeLayer : public Layer {
public:
    ShapeLayer() = default;

    // The path in the layer's coordinates (absent draws nothing). Its
    // elements can be read back, as set.
    const std::optional<cg::Path>& path() const { return path_; }
    void setPath(std::optional<cg::Path> path);
    // Opaque black unless set; absent fills nothing, unlike clear, which
    // fills with a transparent colour.
    std::optional<cg::Color> fillColor() const { return fillColor_.model; }
    void setFillColor(std::optional<cg::Color> color);
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule);
    // Absent (no stroke) unless set.
    std::optional<cg::Color> strokeColor() const { return strokeColor_.model; }
    void setStrokeColor(std::optional<cg::Color> color);
    double lineWidth() const { return lineWidth_.model; }
    void setLineWidth(double width);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join);
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit);

protected:
    ShapeLayer(const ShapeLayer& other) = default;
    std::shared_ptr<Layer> makeCopy() const override;
    void settleAnimations(ns::TimeInterval now) override;
    bool hasRunningAnimations(ns::TimeInterval now) const override;
    void removeAnimations() override;

private:
    std::optional<cg::Path> path_;
    Animatable<std::optional<cg::Color>> fillColor_{std::optional<cg::Color>(cg::Color::black())};
    Animatable<std::optional<cg::Color>> strokeColor_;
    Animatable<double> lineWidth_{1.0};
    FillRule fillRule_ = FillRule::nonZero;
    LineCap lineCap_ = LineCap::butt;
    LineJoin lineJoin_ = LineJoin::miter;
    double miterLimit_ = 10.0;
};

}  // namespace ca
