#include "Quillmoren/Editor/GroupToolbar.h"

#include "Quillmoren/Canvas/SharedFonts.h"
#include "Quillmoren/Editor/SubtoolbarCell.h"
#include "platform/ns/Coder.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace quillmoren {

namespace {

std::shared_ptr<ui::Button> headerButton(const char* imageName) {
    auto button = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    button->setImage(ui::AssetCatalog::image(imageName), ui::ControlState::normal);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

}  // namespace

GroupToolbar::GroupToolbar(const cg::Rect& frame, std::string title, cg::Size itemSize, ToolbarItems items)
    : ui::View(frame), items(std::move(items)), title_(std::move(title)), itemSize_(itemSize) {}

GroupToolbar::GroupToolbar(const ns::Coder& coder) : ui::View(coder) {
    ns::initCoderNotImplemented();
}

cg::Size GroupToolbar::intrinsicContentSize() const {
    return {ui::Screen::main().bounds().width(), naturalHeight};
}

double GroupToolbar::sideInset(const ui::CollectionViewFlowLayout& layout) const {
    const double n = double(items.size());
    const double inset = (ui::Screen::main().bounds().width() - layout.itemSize().width * n -
                          layout.minimumLineSpacing() * (n - 1)) /
                         2;
    return inset <= minimumSideInset ? minimumSideInset : inset;
}

void GroupToolbar::setupViews() {
    setBackgroundColor(ui::AssetCatalog::color("app_fgColor"));
    const auto bar = self<GroupToolbar>();

    cancelButton = headerButton("cancel-button");
    cancelButton->addTarget(bar, &GroupToolbar::didTapCancelButton, ui::ControlEvents::touchUpInside);
    addSubview(cancelButton);

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(title_);
    titleLabel->setTextColor(ui::Color::white());
    titleLabel->setFont(interSemiBold()->withSize(titleFontSize));
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(titleLabel);

    applyButton = headerButton("apply-button");
    applyButton->addTarget(bar, &GroupToolbar::didTapApplyButton, ui::ControlEvents::touchUpInside);
    addSubview(applyButton);

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(lineSpacing);
    layout->setItemSize(itemSize_);
    layout->setScrollDirection(ui::CollectionViewFlowLayout::ScrollDirection::horizontal);
    const double inset = sideInset(*layout);

    collectionView = std::make_shared<ui::CollectionView>(cg::Rect::zero(), layout);
    collectionView->setClipsToBounds(false);
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->setDataSource(bar);
    collectionView->setDelegate(bar);
    collectionView->setContentInset({0, inset, 0, inset});
    collectionView->setShowsHorizontalScrollIndicator(false);
    collectionView->registerCell<SubtoolbarCell>(BarCell::reuseIdentifier);
    collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(collectionView);
}

void GroupToolbar::setupConstraints() {
    ui::LayoutConstraint::activate({
        cancelButton->leadingAnchor().constraint(leadingAnchor(), 24),
        cancelButton->topAnchor().constraint(topAnchor(), 12),
        cancelButton->widthAnchor().constraint(buttonSize),
        cancelButton->heightAnchor().constraint(buttonSize),
        titleLabel->centerXAnchor().constraint(centerXAnchor()),
        titleLabel->topAnchor().constraint(topAnchor(), 17),
        applyButton->trailingAnchor().constraint(trailingAnchor(), -24),
        applyButton->topAnchor().constraint(topAnchor(), 12),
        applyButton->widthAnchor().constraint(buttonSize),
        applyButton->heightAnchor().constraint(buttonSize),
        collectionView->leadingAnchor().constraint(leadingAnchor()),
        collectionView->trailingAnchor().constraint(trailingAnchor()),
        collectionView->bottomAnchor().constraint(bottomAnchor(), -24),
        collectionView->heightAnchor().constraint(49),
    });
}

std::size_t GroupToolbar::numberOfItemsInSection(ui::CollectionView&, std::size_t) {
    return items.size();
}

std::shared_ptr<ui::CollectionViewCell> GroupToolbar::cellForItemAt(ui::CollectionView& view,
                                                                    const ui::IndexPath& indexPath) {
    return BarCell::dequeue(view, indexPath, *items.at(indexPath.item));
}

void GroupToolbar::didSelectItemAt(ui::CollectionView&, const ui::IndexPath& indexPath) {
    if (indexPath.item < items.size()) selectTool(indexPath.item);
}

}  // namespace quillmoren
