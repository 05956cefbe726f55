#include "platform/ui/Controllers/NavigationItem.h"

namespace ui {

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    leftBarButtonItem_ = std::move(item);
    notify();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    rightBarButtonItem_ = std::move(item);
    notify();
}

void NavigationItem::notify() {
    // The handler may install another one while it runs.
    const auto handler = itemsDidChange_;
    if (handler) handler();
}

}  // namespace ui
