#pragma once

#include <memory>
#include <vector>

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Layout/LayoutEngine.h"
#include "platform/ui/Layout/LayoutItem.h"

namespace ui {

class LayoutConstraint;
class LayoutGuide;
class View;

// What a view keeps for layout by constraints, made the first time it is
// asked for.
class ViewLayout {
public:
    explicit ViewLayout(View& view);
    // Lets the view's item, its guides and the constraints installed on it
    // forget the view.
    ~ViewLayout();
    ViewLayout(const ViewLayout&) = delete;
    ViewLayout& operator=(const ViewLayout&) = delete;

    std::shared_ptr<LayoutItem> item;
    // Active constraints whose nearest common ancestor is this view.
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    std::vector<std::shared_ptr<LayoutGuide>> guides;
    std::shared_ptr<LayoutGuide> safeAreaGuide;
    EdgeInsets additionalSafeAreaInsets;
    bool translatesAutoresizingMask = true;
    // Set while the root's engine reads this view's frame: a change of its
    // geometry then needs a new solve.
    bool frameReadByEngine = false;
    // Kept by the root of a tree that uses constraints.
    std::unique_ptr<LayoutEngine> engine;
};

}  // namespace ui
