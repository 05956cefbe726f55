#include "Quillmoren/App/CropCell.h"

#include "Quillmoren/Canvas/SharedFonts.h"
#include "platform/ns/Coder.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

CropCell::CropCell(const cg::Rect& frame) : ui::CollectionViewCell(frame) {}

CropCell::CropCell(const ns::Coder&) : ui::CollectionViewCell(cg::Rect{}) { ns::initCoderNotImplemented(); }

void CropCell::setup() {
    const auto content = contentView();

    borderView = std::make_shared<ui::View>();
    borderView->layer()->setBorderColor(ui::Color::clear());
    borderView->layer()->setBorderWidth(borderWidth);
    borderView->layer()->setCornerRadius(cornerRadius);
    borderView->setBackgroundColor(ui::AssetCatalog::color("app_bgColor"));
    borderView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(borderView);

    imageView = std::make_shared<ui::ImageView>();
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    borderView->addSubview(imageView);

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setTextColor(ui::Color::white());
    titleLabel->setFont(interMedium()->withSize(titleFontSize));
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(titleLabel);

    // A square tile across the top, the icon at its own size in its middle,
    // the title along the bottom.
    ui::LayoutConstraint::activate({
        borderView->topAnchor().constraint(content->topAnchor()),
        borderView->leadingAnchor().constraint(content->leadingAnchor()),
        borderView->trailingAnchor().constraint(content->trailingAnchor()),
        borderView->heightAnchor().constraint(borderView->widthAnchor()),
        imageView->centerXAnchor().constraint(borderView->centerXAnchor()),
        imageView->centerYAnchor().constraint(borderView->centerYAnchor()),
        titleLabel->centerXAnchor().constraint(content->centerXAnchor()),
        titleLabel->bottomAnchor().constraint(content->bottomAnchor()),
    });
}

void CropCell::setSelected(bool selected) {
    ui::CollectionViewCell::setSelected(selected);
    if (!borderView) return;
    const auto border = ui::AssetCatalog::color(selected ? "app_acColor" : "app_bgColor");
    borderView->layer()->setBorderColor(border ? std::optional<cg::Color>(*border) : std::nullopt);
}

void CropCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    imageView->setImage(nullptr);
    titleLabel->setText("");
}

}  // namespace quillmoren
