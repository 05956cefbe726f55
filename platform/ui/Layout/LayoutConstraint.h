#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Layout/LayoutAnchor.h"

namespace ui {

class View;

// first.attribute = second.attribute + constant, or first.attribute =
// constant for a size alone; required, multiplier 1. Made by the anchors.
//
// Activating a constraint installs it on the nearest view that holds both of
// its items and marks the tree for layout; nothing is checked or solved until
// that layout, so two conflicting sets may both be active for a moment.
// Activating a constraint between views that share no ancestor stops the
// program. Removing a view from its superview deactivates the constraints
// that tie its subtree to views outside it; those inside stay active.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
    struct Private {};

public:
    LayoutConstraint(Private, std::shared_ptr<LayoutItem> first, LayoutAttribute firstAttribute,
                     std::shared_ptr<LayoutItem> second, LayoutAttribute secondAttribute, double constant);
    LayoutConstraint(const LayoutConstraint&) = delete;
    LayoutConstraint& operator=(const LayoutConstraint&) = delete;

    bool isActive() const { return installedOn_ != nullptr; }
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    double constant() const { return constant_; }
    // Marks the tree for layout; the change is solved there.
    void setConstant(double constant);
    double multiplier() const { return 1.0; }

    const std::shared_ptr<LayoutItem>& firstItem() const { return first_; }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    // Null for a size set to a constant.
    const std::shared_ptr<LayoutItem>& secondItem() const { return second_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }

    // The constraint as an equation: "ui::Label(ui::View/0).leading ==
    // ui::View(root).leading + 10".
    std::string description() const;

    // While active: the view it is installed on, and its place in the order
    // of activation (a conflict breaks the latest constraint).
    View* installedOn() const { return installedOn_; }
    std::uint64_t activationOrder() const { return activationOrder_; }

private:
    friend class LayoutAnchor;
    friend class LayoutDimension;
    friend class View;
    friend class ViewLayout;

    // Drops it from the view it is installed on.
    void uninstall();

    std::shared_ptr<LayoutItem> first_;
    LayoutAttribute firstAttribute_;
    std::shared_ptr<LayoutItem> second_;
    LayoutAttribute secondAttribute_;
    double constant_;
    View* installedOn_ = nullptr;
    std::uint64_t activationOrder_ = 0;
};

}  // namespace ui
