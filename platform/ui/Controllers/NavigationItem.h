#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Controllers/BarButtonItem.h"

namespace ui {

// What a navigation bar shows for one view controller: the bar button items
// at its left and right ends. Every controller has one from the start, so a
// screen can fill it before it is in a navigation controller.
class NavigationItem {
public:
    NavigationItem() = default;
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return leftBarButtonItem_; }
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return rightBarButtonItem_; }
    // Each takes effect at once, with no animation; null removes the item.
    // Setting the item already there changes nothing but tells the bar again.
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

    // Called after either item was set: the bar showing this item installs
    // it to show the new items at once (one bar at a time).
    void setItemsDidChange(std::function<void()> handler) { itemsDidChange_ = std::move(handler); }

private:
    void notify();

    std::shared_ptr<BarButtonItem> leftBarButtonItem_;
    std::shared_ptr<BarButtonItem> rightBarButtonItem_;
    std::function<void()> itemsDidChange_;
};

}  // namespace ui
