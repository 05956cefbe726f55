/*
 * Builds a toolbar cell's icon area and title in two steps and fills them from a ToolbarItem.
 * setup runs setupViews and then setupConstraints, and subclasses may extend either step but must
 * supply the icon's vertical constraint. dequeue gets a reusable cell from the collection view and
 * shows the item in it.
 */
#include "Quillmoren/Editor/BarCell.h"

#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "Quillmoren/Editor/ToolbarItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

BarCell::BarCell(const cg::Rect& frame) : ui::CollectionViewCell(frame) {}

void BarCell::setup() {
    // The order matters: the constraints refer to borderView, imageView and titleLabel, which are
    // null until setupViews runs.
    setupViews();
    setupConstraints();
}

void BarCell::setupViews() {
    borderView = std::make_shared<ui::View>();
    borderView->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(borderView);

    imageView = std::make_shared<ui::ImageView>();
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The icon sits in borderView rather than the content view, so it centres in the area above
    // the title.
    borderView->addSubview(imageView);

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setTextColor(ui::Color::white());
    titleLabel->setFont(interMedium()->withSize(titleFontSize));
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(titleLabel);
}

void BarCell::setupConstraints() {
    const auto& content = contentView();
    // borderView's bottom is tied to the title's top, so the icon area takes whatever height the
    // title leaves.
    ui::LayoutConstraint::activate({
        borderView->topAnchor().constraint(content->topAnchor()),
        borderView->bottomAnchor().constraint(titleLabel->topAnchor()),
        borderView->leadingAnchor().constraint(content->leadingAnchor()),
        borderView->trailingAnchor().constraint(content->trailingAnchor()),
        imageView->centerXAnchor().constraint(borderView->centerXAnchor()),
        iconVerticalConstraint(),
        titleLabel->centerXAnchor().constraint(content->centerXAnchor()),
        titleLabel->bottomAnchor().constraint(content->bottomAnchor()),
    });
}

void BarCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    // These are cleared so a reused cell shows nothing of its previous item before show runs.
    imageView->setImage(nullptr);
    titleLabel->setText("");
}

std::shared_ptr<ui::CollectionViewCell> BarCell::dequeue(ui::CollectionView& collectionView,
                                                         const ui::IndexPath& indexPath,
                                                         const ToolbarItem& item) {
    auto cell = collectionView.dequeueReusableCell(reuseIdentifier, indexPath);
    // static_pointer_cast does no check, so every cell registered under reuseIdentifier must be a
    // BarCell.
    std::static_pointer_cast<BarCell>(cell)->show(item);
    return cell;
}

void BarCell::show(const ToolbarItem& item) {
    imageView->setImage(item.image);
    titleLabel->setText(item.title);
}

}  // namespace quillmoren
