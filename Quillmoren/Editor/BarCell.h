#pragma once

#include <memory>

#include "platform/ui/CollectionView.h"

namespace ns {
class Coder;
}
namespace ui {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace ui

namespace quillmoren {

class ToolbarItem;

// What the main bar's cell and the group bars' cell share: an icon in
// `borderView` above a white title at the bottom of the cell, in Inter
// Medium 12. The icon keeps its picture's own size, centred across the cell;
// each kind of cell places it vertically its own way. Built in two steps by
// its collection view (the frame, then setupViews and setupConstraints); a
// reused cell loses its icon and title.
class BarCell : public ui::CollectionViewCell {
public:
    static constexpr double titleFontSize = 12;
    // The identifier the bars register their cells under.
    static constexpr const char* reuseIdentifier = "Cell";

    // A cell of `collectionView` for `indexPath`, showing `item`.
    static std::shared_ptr<ui::CollectionViewCell> dequeue(ui::CollectionView& collectionView,
                                                           const ui::IndexPath& indexPath,
                                                           const ToolbarItem& item);

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> titleLabel;
    // The area above the title that holds the icon.
    std::shared_ptr<ui::View> borderView;

    explicit BarCell(const cg::Rect& frame);

    void setup() final;
    void prepareForReuse() override;
    // Shows the entry's icon and title.
    void show(const ToolbarItem& item);

protected:
    virtual void setupViews();
    virtual void setupConstraints();
    // The icon's vertical place in borderView.
    virtual std::shared_ptr<ui::LayoutConstraint> iconVerticalConstraint() const = 0;
};

}  // namespace quillmoren
