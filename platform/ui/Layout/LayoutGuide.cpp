/*
 * Gives each guide its own shared layout item, and reads its frame live from the owner when it is
 * a safe area, else from the last layout.
 */
#include "platform/ui/Layout/LayoutGuide.h"

#include "platform/ui/Layout/LayoutItem.h"
#include "platform/ui/View.h"

namespace ui {

LayoutGuide::LayoutGuide() : item_(std::make_shared<LayoutItem>(nullptr, this)) {}

LayoutGuide::~LayoutGuide() {
    // Anchors may still hold the item; clearing both pointers makes it report not alive and
    // describe itself as gone.
    item_->guide_ = nullptr;
    item_->view_ = nullptr;
}

View* LayoutGuide::owningView() const { return item_->view(); }

cg::Rect LayoutGuide::layoutFrame() const {
    const View* owner = owningView();
    if (isSafeArea_ && owner) return owner->safeAreaInsets().inset(owner->bounds());
    return layoutFrame_;
}

}  // namespace ui
