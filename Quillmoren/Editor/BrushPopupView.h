#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ca {
class GradientLayer;
}
namespace ui {
class Label;
}

namespace quillmoren {

// What the width and opacity popups share: a white square with corner
// radius 10 showing a soft dot (a radial gradient from black in the centre
// to white at the rim) and, 10 points above its bottom and centred, a number
// in "app_fgColor" and the bold system font at 14.
//
// Every layout pass places the dot with layoutGradientLayer, after the base
// layout and without implicit animation: centred in the bounds, `width`
// × 0.5 points square.
class BrushPopupView : public ui::View {
public:
    static constexpr double cornerRadius = 10;
    static constexpr double titleFontSize = 14;
    static constexpr double titleBottomInset = 10;

    // The brush width shown: the dot's side is half of it, in points.
    double width;
    std::shared_ptr<ui::Label> titleLabel;
    // Gradient colours, centre to rim, and their stops.
    std::vector<cg::Color> colors;
    std::vector<double> locations{0.0, 1.0};
    std::shared_ptr<ca::GradientLayer> gradientLayer;

    void layoutSubviews() override;
    // Places the dot (and, in the opacity popup, sets its opacity).
    virtual void layoutGradientLayer();

protected:
    BrushPopupView(const cg::Rect& frame, double width, const std::string& title);

private:
    void setupViews();
    void setupTitleLabel(const std::string& title);
    void setupConstraints();
};

}  // namespace quillmoren
