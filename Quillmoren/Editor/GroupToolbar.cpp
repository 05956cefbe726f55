/*
 * Builds a group bar's tool strip: a horizontal collection view under the titled top row, filled
 * from the fixed item list, whose taps go to selectTool. setupConstraints anchors the view that
 * setupViews creates, so it must come second.
 */
#include "Quillmoren/Editor/GroupToolbar.h"

#include "Quillmoren/Editor/SubtoolbarCell.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/Screen.h"

namespace quillmoren {

GroupToolbar::GroupToolbar(const cg::Rect& frame, std::string title, cg::Size itemSize, ToolbarItems items)
    : TitledToolbar(frame, std::move(title)), items(std::move(items)), itemSize_(itemSize) {}

GroupToolbar::GroupToolbar(const ns::Coder& coder) : TitledToolbar(coder) {}

double GroupToolbar::sideInset(const ui::CollectionViewFlowLayout& layout) const {
    const double n = double(items.size());
    // Example: a 375-wide screen and five 61-wide items give (375 − 305 − 2 × 4) / 2 = 31 points
    // each side.
    const double inset = (ui::Screen::main().bounds().width() - layout.itemSize().width * n -
                          layout.minimumLineSpacing() * (n - 1)) /
                         2;
    return inset <= minimumSideInset ? minimumSideInset : inset;
}

void GroupToolbar::setupViews() {
    TitledToolbar::setupViews();
    const auto bar = ns::sharedSelf(this);

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(lineSpacing);
    layout->setItemSize(itemSize_);
    layout->setScrollDirection(ui::CollectionViewFlowLayout::ScrollDirection::horizontal);
    // Computed from the configured layout, before the strip view exists.
    const double inset = sideInset(*layout);

    collectionView = std::make_shared<ui::CollectionView>(cg::Rect::zero(), layout);
    collectionView->setClipsToBounds(false);
    collectionView->setBackgroundColor(ui::Color::clear());
    // The bar serves as both data source and delegate of its strip.
    collectionView->setDataSource(bar);
    collectionView->setDelegate(bar);
    collectionView->setContentInset({0, inset, 0, inset});
    collectionView->setShowsHorizontalScrollIndicator(false);
    collectionView->registerCell<SubtoolbarCell>(BarCell::reuseIdentifier);
    // Off so that only the anchors in setupConstraints size and place the strip.
    collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(collectionView);
}

void GroupToolbar::setupConstraints() {
    TitledToolbar::setupConstraints();
    // Full bar width, 49 points high, bottom edge 24 points above the bar's bottom.
    ui::LayoutConstraint::activate({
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
    // items.at throws on an index past the list instead of reading beyond it.
    return BarCell::dequeue(view, indexPath, *items.at(indexPath.item));
}

void GroupToolbar::didSelectItemAt(ui::CollectionView&, const ui::IndexPath& indexPath) {
    // An index past the list selects nothing.
    if (indexPath.item < items.size()) selectTool(indexPath.item);
}

}  // namespace quillmoren
