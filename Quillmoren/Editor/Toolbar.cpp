/*
 * Builds the main tool bar and acts as its strip's data source and delegate. `make` is the path
 * that runs the setup. It pins the height, creates the strip and the line, then constrains them,
 * so `setupConstraints` needs `setupViews` to run first. The fixed entry list gives both the cell
 * count and each cell's content. A tap passes the matching entry to the weakly held delegate.
 */
#include "Quillmoren/Editor/Toolbar.h"

#include <algorithm>

#include "Quillmoren/Editor/ToobarCell.h"
#include "platform/ns/Coder.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"

namespace quillmoren {

namespace {

// The order here is the order of the cells in the strip, and each entry loads its icon from the
// asset catalog.
ToolbarItems mainEntries() {
    return {makeToolbarItem(ToolType::manual, "Manual", "tool-manual"),
            makeToolbarItem(ToolType::face, "Face", "tool-face"),
            makeToolbarItem(ToolType::body, "Body", "tool-body"),
            makeToolbarItem(ToolType::adjust, "Adjust", "tool-adjust")};
}

}  // namespace

std::shared_ptr<Toolbar> Toolbar::make(const cg::Rect& frame) {
    auto bar = std::make_shared<Toolbar>(Token{}, frame);
    ui::LayoutConstraint::activate({bar->heightAnchor().constraint(height)});
    bar->setupViews();
    bar->setupConstraints();
    return bar;
}

Toolbar::Toolbar(Token, const cg::Rect& frame) : ui::View(frame), items(mainEntries()) {}

Toolbar::Toolbar(const ns::Coder& coder) : ui::View(coder) {
    ns::initCoderNotImplemented();
}

void Toolbar::setupViews() {
    setBackgroundColor(ui::AssetCatalog::color("app_fgColor"));

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(0);
    layout->setItemSize(cellSize);
    layout->setScrollDirection(ui::CollectionViewFlowLayout::ScrollDirection::horizontal);

    collectionView = std::make_shared<ui::CollectionView>(cg::Rect::zero(), layout);
    collectionView->setBackgroundColor(ui::Color::clear());
    // `setupViews` runs from `make`, after `make_shared` has placed the bar under a `shared_ptr`.
    const auto self = ns::sharedSelf(this);
    collectionView->setDataSource(self);
    collectionView->setDelegate(self);
    // These 16-point insets hold only until `layoutSubviews` replaces them.
    collectionView->setContentInset({0, 16, 0, 16});
    collectionView->setShowsHorizontalScrollIndicator(false);
    // `cellForItemAt` dequeues under `BarCell::reuseIdentifier`, so registering `ToobarCell` under
    // that identifier makes every cell of this strip a `ToobarCell`.
    collectionView->registerCell<ToobarCell>(BarCell::reuseIdentifier);
    collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(collectionView);

    lineView = std::make_shared<ui::View>();
    lineView->setBackgroundColor(ui::AssetCatalog::color("app_grayColor"));
    lineView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(lineView);
}

void Toolbar::setupConstraints() {
    // The strip starts 8 points down, which leaves 52 of the bar's 60 points for cells that are 50
    // high.
    ui::LayoutConstraint::activate({
        lineView->topAnchor().constraint(topAnchor()),
        lineView->leadingAnchor().constraint(leadingAnchor()),
        lineView->trailingAnchor().constraint(trailingAnchor()),
        lineView->heightAnchor().constraint(2),
        collectionView->topAnchor().constraint(topAnchor(), 8),
        collectionView->bottomAnchor().constraint(bottomAnchor()),
        collectionView->leadingAnchor().constraint(leadingAnchor()),
        collectionView->trailingAnchor().constraint(trailingAnchor()),
    });
}

void Toolbar::layoutSubviews() {
    ui::View::layoutSubviews();
    // Centres the cells in the strip, or starts them at its left edge when they do not fit.
    const double inset =
        std::max(0.0, (collectionView->frame().width() - cellSize.width * double(items.size())) * 0.5);
    // Example: four 80-point cells need 320 points, so a 375-wide strip gets an inset of 27.5 on
    // each side. A 300-wide strip gets 0.
    collectionView->setContentInset({0, inset, 0, inset});
}

std::size_t Toolbar::numberOfItemsInSection(ui::CollectionView&, std::size_t) {
    return items.size();
}

std::shared_ptr<ui::CollectionViewCell> Toolbar::cellForItemAt(ui::CollectionView& view,
                                                               const ui::IndexPath& indexPath) {
    // `at` throws for an index past the list. The count reported above keeps the indices in range.
    return BarCell::dequeue(view, indexPath, *items.at(indexPath.item));
}

void Toolbar::didSelectItemAt(ui::CollectionView&, const ui::IndexPath& indexPath) {
    // Only the item index is used, because the strip has a single section.
    selectedItem = items.at(indexPath.item);
    // If the delegate is gone, a tap only records the entry.
    if (const auto delegate = this->delegate.lock()) delegate->openToolGroup(selectedItem);
}

}  // namespace quillmoren
