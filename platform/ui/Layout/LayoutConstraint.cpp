/*
 * Builds equality constraints from anchors and installs each active one on the nearest common
 * ancestor of the views that hold its items. Activation appends the constraint to that ancestor's
 * layout-state list and stamps it with a global activation order. Deactivation removes it from the
 * list. Activation, deactivation and a constant change on an installed constraint all mark that
 * view as needing constraint layout.
 */
#include "platform/ui/Layout/LayoutConstraint.h"

#include <algorithm>

#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"
#include "platform/ui/Layout/LayoutItem.h"
#include "platform/ui/Layout/ViewLayout.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

const char* attributeName(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::leading: return "leading";
        case LayoutAttribute::trailing: return "trailing";
        case LayoutAttribute::top: return "top";
        case LayoutAttribute::bottom: return "bottom";
        case LayoutAttribute::centerX: return "centerX";
        case LayoutAttribute::centerY: return "centerY";
        case LayoutAttribute::width: return "width";
        case LayoutAttribute::height: return "height";
    }
    return "?";
}

// The view that holds an item in the tree; stops the program for a guide
// that was never added to a view.
View* viewHolding(const LayoutItem& item) {
    // Stops the program only for a guide that has no view; a view item whose view is gone returns
    // null instead.
    if (item.isGuide() && item.guide() && !item.view())
        ns::fatalError("A layout guide must be added to a view before a constraint that names it is activated");
    return item.view();
}

View* nearestCommonAncestor(View* a, View* b) {
    // Walks up from a and returns the first ancestor that b is found under.
    for (View* v = a; v; v = v->superview())
        if (b->isDescendant(v)) return v;
    return nullptr;
}

}  // namespace

std::shared_ptr<LayoutConstraint> LayoutAnchor::makeConstraint(const LayoutAnchor& other, double constant) const {
    return std::make_shared<LayoutConstraint>(LayoutConstraint::Private{}, item_, attribute_, other.item_,
                                              other.attribute_, constant);
}

std::shared_ptr<LayoutConstraint> LayoutDimension::constraint(double constant) const {
    // A constant constraint has no second item; it repeats its own attribute in the unused slot.
    return std::make_shared<LayoutConstraint>(LayoutConstraint::Private{}, item(), attribute(), nullptr,
                                              attribute(), constant);
}

LayoutConstraint::LayoutConstraint(Private, std::shared_ptr<LayoutItem> first, LayoutAttribute firstAttribute,
                                   std::shared_ptr<LayoutItem> second, LayoutAttribute secondAttribute,
                                   double constant)
    : first_(std::move(first)),
      firstAttribute_(firstAttribute),
      second_(std::move(second)),
      secondAttribute_(secondAttribute),
      constant_(constant) {}

void LayoutConstraint::setActive(bool active) {
    if (active == isActive()) return;
    if (!active) {
        // uninstall may release the last reference, and it clears installedOn_, so both the
        // constraint and the view are captured first.
        const auto keep = shared_from_this();
        View* view = installedOn_;
        uninstall();
        view->setNeedsConstraintLayout();
        return;
    }
    View* a = viewHolding(*first_);
    // A constant constraint involves only the first view, so it installs on that view's nearest
    // common ancestor with itself.
    View* b = second_ ? viewHolding(*second_) : a;
    // Either view being gone leaves the constraint inactive without an error.
    if (!a || !b) return;  // a view that is gone places nothing
    View* ancestor = nearestCommonAncestor(a, b);
    if (!ancestor) {
        ns::fatalError("Cannot activate a constraint between " + describeView(*a) + " and " + describeView(*b) +
                       ": the two views share no ancestor");
    }
    // A single counter is shared by every constraint, so later activations always get larger
    // numbers.
    static std::uint64_t nextOrder = 1;
    activationOrder_ = nextOrder++;
    installedOn_ = ancestor;
    ancestor->layoutState().constraints.push_back(shared_from_this());
    ancestor->setNeedsConstraintLayout();
}

void LayoutConstraint::uninstall() {
    if (!installedOn_) return;
    auto& installed = installedOn_->layoutState().constraints;
    // Cleared before erasing so the constraint already reads as uninstalled while the list
    // changes.
    installedOn_ = nullptr;
    // The list may hold the last reference to this constraint.
    const auto keep = shared_from_this();
    std::erase_if(installed, [this](const auto& c) { return c.get() == this; });
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(false);
}

void LayoutConstraint::setConstant(double constant) {
    if (constant == constant_) return;
    constant_ = constant;
    // An inactive constraint only stores the new constant; nothing is laid out again.
    if (installedOn_) installedOn_->setNeedsConstraintLayout();
}

std::string LayoutConstraint::description() const {
    std::string out = first_->description() + "." + attributeName(firstAttribute_) + " == ";
    // Gives forms such as "v.width == 40" or "a.leading == b.trailing + 10". A zero constant on a
    // two-item constraint is omitted.
    if (!second_) return out + ns::describe(constant_);
    out += second_->description() + "." + attributeName(secondAttribute_);
    if (constant_ > 0) out += " + " + ns::describe(constant_);
    if (constant_ < 0) out += " - " + ns::describe(-constant_);
    return out;
}

}  // namespace ui
