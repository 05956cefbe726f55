#pragma once

#include <cstddef>

#include "platform/cg/Geometry.h"

namespace ui {

class CollectionView;

// Places a collection view's items in one row that scrolls horizontally:
// item i at x = i × (item width + minimum line spacing), the content
// n × item width + (n − 1) × spacing wide, with no section insets. The row
// is the strip's height, and each item (one per column) is centred across
// it: 50-point items sit 1 point down in a 52-point strip. A change of the
// item size or the spacing lays the collection view out again.
class CollectionViewFlowLayout {
public:
    // Rows that scroll horizontally are the only flow the screens use.
    enum class ScrollDirection { horizontal };

    cg::Size itemSize() const { return itemSize_; }
    void setItemSize(cg::Size size);
    // The gap between neighbouring columns.
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    ScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(ScrollDirection direction) { scrollDirection_ = direction; }

    // From one item's left edge to the next one's.
    double pitch() const { return itemSize_.width + minimumLineSpacing_; }
    // Item `index` in a strip `stripHeight` high, in content coordinates.
    cg::Rect frameForItem(std::size_t index, double stripHeight) const;
    // The content of `count` items in a strip `stripHeight` high.
    cg::Size contentSize(std::size_t count, double stripHeight) const;

    // The collection view that uses it, told of changes (set by it).
    void setCollectionView(CollectionView* collectionView) { collectionView_ = collectionView; }

private:
    void invalidateLayout();

    cg::Size itemSize_{50, 50};
    double minimumLineSpacing_ = 10;
    ScrollDirection scrollDirection_ = ScrollDirection::horizontal;
    CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
