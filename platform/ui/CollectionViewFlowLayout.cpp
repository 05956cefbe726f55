/*
 * Works out item frames and the content size for the single horizontal row, and asks the
 * collection view to lay out again whenever a setting changes.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/CollectionView.h"

namespace ui {

void CollectionViewFlowLayout::setItemSize(cg::Size size) {
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    minimumLineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::invalidateLayout() {
    if (collectionView_) collectionView_->setNeedsLayout();
}

cg::Rect CollectionViewFlowLayout::frameForItem(std::size_t index, double stripHeight) const {
    // For example, with a pitch of 60, item 3 sits at x = 180, and a 50-point item in a 52-point
    // strip sits at y = 1.
    return {double(index) * pitch(), (stripHeight - itemSize_.height) / 2, itemSize_.width, itemSize_.height};
}

cg::Size CollectionViewFlowLayout::contentSize(std::size_t count, double stripHeight) const {
    // With no items the width is zero; returning early also keeps count − 1 from wrapping around.
    if (count == 0) return {0, std::max(0.0, stripHeight)};
    return {double(count) * itemSize_.width + double(count - 1) * minimumLineSpacing_,
            std::max(0.0, stripHeight)};
}

}  // namespace ui
