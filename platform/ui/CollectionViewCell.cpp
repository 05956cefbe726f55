/*
 * Builds the cell with a content view that covers its bounds, starting at origin zero.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell(const cg::Rect& frame)
    : View(frame), contentView_(std::make_shared<View>(cg::Rect{{0, 0}, frame.standardized().size})) {
    // Keeps the content view at the cell's size whenever the cell is resized.
    contentView_->setAutoresizingMask(AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight);
    addSubview(contentView_);
}

CollectionViewCell::~CollectionViewCell() = default;

}  // namespace ui
