/*
 * Styles a strip cell on top of BarCell. BarCell's setupViews builds the views, and this class
 * then turns borderView into a rounded tile with a 2-point border and corner radius 10. Its
 * constraints make the tile a square as wide as the cell, centre the icon in the tile and put the
 * title at the bottom. setSelected swaps the border colour between the accent and background
 * catalog colours.
 */
#include "Quillmoren/App/CropCell.h"

#include "platform/ns/Coder.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

CropCell::CropCell(const cg::Rect& frame) : BarCell(frame) {}

// Building the cell from a coder is not supported: initCoderNotImplemented is called right after
// the base is made with an empty frame.
CropCell::CropCell(const ns::Coder&) : BarCell(cg::Rect{}) {
    ns::initCoderNotImplemented();
}

void CropCell::setupViews() {
    BarCell::setupViews();
    // The border stays clear until setSelected first picks a colour.
    borderView->layer()->setBorderColor(ui::Color::clear());
    borderView->layer()->setBorderWidth(borderWidth);
    borderView->layer()->setCornerRadius(cornerRadius);
    borderView->setBackgroundColor(ui::AssetCatalog::color("app_bgColor"));
}

void CropCell::setupConstraints() {
    // A square tile across the top (60 × 60 in the strip's 60 × 80 cells),
    // the title along the bottom.
    const auto& content = contentView();
    ui::LayoutConstraint::activate({
        borderView->topAnchor().constraint(content->topAnchor()),
        borderView->leadingAnchor().constraint(content->leadingAnchor()),
        borderView->trailingAnchor().constraint(content->trailingAnchor()),
        borderView->heightAnchor().constraint(borderView->widthAnchor()),
        imageView->centerXAnchor().constraint(borderView->centerXAnchor()),
        iconVerticalConstraint(),
        titleLabel->centerXAnchor().constraint(content->centerXAnchor()),
        titleLabel->bottomAnchor().constraint(content->bottomAnchor()),
    });
}

// The icon is centred vertically on the square tile rather than on the whole cell.
std::shared_ptr<ui::LayoutConstraint> CropCell::iconVerticalConstraint() const {
    return imageView->centerYAnchor().constraint(borderView->centerYAnchor());
}

void CropCell::setSelected(bool selected) {
    BarCell::setSelected(selected);
    // setSelected can arrive before setupViews has made borderView; the border is then left as it
    // is.
    if (!borderView) return;
    const auto border = ui::AssetCatalog::color(selected ? "app_acColor" : "app_bgColor");
    // If the asset catalog lacks the colour, no border colour is passed.
    borderView->layer()->setBorderColor(border ? std::optional<cg::Color>(*border) : std::nullopt);
}

}  // namespace quillmoren
