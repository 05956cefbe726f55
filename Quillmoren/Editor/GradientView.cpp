/*
 * Shows a diagonal gradient, system red to system blue by default, in a layer added as a sublayer
 * of the view's own layer and re-fitted to the view's bounds at construction and after each
 * layout.
 */
#include "Quillmoren/Editor/GradientView.h"

#include "platform/ca/GradientLayer.h"

namespace quillmoren {

GradientView::GradientView(const cg::Rect& frame)
    : GradientView(std::make_shared<ca::GradientLayer>(), frame) {}

GradientView::GradientView(std::shared_ptr<ca::GradientLayer> layer, const cg::Rect& frame)
    : ui::View(frame), gradientLayer(std::move(layer)) {
    gradientLayer->setFrame(bounds());
    setColors({ui::Color::systemRed(), ui::Color::systemBlue()});
    gradientLayer->setStartPoint({0, 0});
    gradientLayer->setEndPoint({1, 1});
    this->layer()->addSublayer(gradientLayer);
}

void GradientView::setColors(const std::vector<ui::Color>& colors) {
    gradientLayer->setColors(std::vector<cg::Color>(colors.begin(), colors.end()));
}

void GradientView::layoutSubviews() {
    ui::View::layoutSubviews();
    // So the gradient follows each change of the view's size.
    gradientLayer->setFrame(bounds());
}

}  // namespace quillmoren
