/*
 * Builds the popup in a fixed order in the constructor: first the layer style and gradient, then
 * the title label, then the title's constraints, which need the label. The gradient layer is a
 * plain sublayer with no constraints, so its frame comes only from layoutGradientLayer on each
 * layout pass.
 */
#include "Quillmoren/Editor/BrushPopupView.h"

#include "Quillmoren/Canvas/Shared/ColorHelpers.h"
#include "platform/ca/GradientLayer.h"
#include "platform/ca/Transaction.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace quillmoren {

BrushPopupView::BrushPopupView(const cg::Rect& frame, double width, const std::string& title)
    : ui::View(frame), width(width), colors{colorFromHex("#000000"), colorFromHex("#FFFFFF")} {
    setupViews();
    setupTitleLabel(title);
    setupConstraints();
}

void BrushPopupView::setupViews() {
    layer()->setCornerRadius(cornerRadius);
    layer()->setBackgroundColor(ui::Color::white());
    gradientLayer = std::make_shared<ca::GradientLayer>();
    gradientLayer->setLocations(locations);
    gradientLayer->setColors(colors);
    // In a radial gradient the start point is the centre and the end point gives the radius, so
    // (1, 1) reaches half the layer each way and the rim touches the middle of each edge.
    gradientLayer->setStartPoint({0.5, 0.5});
    gradientLayer->setEndPoint({1, 1});
    gradientLayer->setType(ca::GradientType::radial);
    layer()->addSublayer(gradientLayer);
}

void BrushPopupView::setupTitleLabel(const std::string& title) {
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(title);
    titleLabel->setTextColor(ui::AssetCatalog::color("app_fgColor"));
    titleLabel->setFont(ui::Font::boldSystemFont(titleFontSize));
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(titleLabel);
}

void BrushPopupView::setupConstraints() {
    ui::LayoutConstraint::activate({
        titleLabel->bottomAnchor().constraint(bottomAnchor(), -titleBottomInset),
        titleLabel->centerXAnchor().constraint(centerXAnchor()),
    });
}

void BrushPopupView::layoutSubviews() {
    ui::View::layoutSubviews();
    // This runs after the base layout, so the bounds already hold their final size when the dot is
    // centred.
    layoutGradientLayer();
}

void BrushPopupView::layoutGradientLayer() {
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    const cg::Rect b = bounds();
    gradientLayer->setPosition({b.midX(), b.midY()});
    // The side is half of width, so a width of 40 gives a 20 × 20 dot, whatever the view's own
    // size.
    gradientLayer->setBounds({0, 0, width * 0.5, width * 0.5});
    ca::Transaction::commit();
}

}  // namespace quillmoren
