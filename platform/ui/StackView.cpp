/*
 * Keeps the row of arranged views in step with the constraints that place them. Adding a view,
 * removing one, or a subview leaving the stack rebuilds every constraint through arrange(). A
 * change of spacing only edits the gap constraints kept aside in gaps_.
 */
#include "platform/ui/StackView.h"

#include <algorithm>

namespace ui {

StackView::StackView() : StackView(cg::Rect::zero()) {}

StackView::StackView(const cg::Rect& frame) : View(frame) {}

StackView::StackView(const std::vector<std::shared_ptr<View>>& arrangedSubviews) : StackView() {
    for (const auto& view : arrangedSubviews) addArrangedSubview(view);
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
    // A null view, or one already in the row, is ignored, so each view appears once.
    if (!view || std::find(arranged_.begin(), arranged_.end(), view) != arranged_.end()) return;
    if (view->superview() != this) addSubview(view);
    // Turned off so that the constraints arrange() makes set the view's frame instead of reading
    // it.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    arranged_.push_back(view);
    arrange();
}

void StackView::removeArrangedSubview(const View* view) {
    const auto it = std::find_if(arranged_.begin(), arranged_.end(), [view](auto& v) { return v.get() == view; });
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    arrange();
}

void StackView::willRemoveSubview(View* subview) { removeArrangedSubview(subview); }

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    // Only the gaps carry the spacing; the edge constraints stay at zero.
    for (const auto& gap : gaps_) gap->setConstant(spacing);
}

void StackView::arrange() {
    // Rebuilds from scratch, so a view taken out of the row keeps none of its old constraints.
    LayoutConstraint::deactivate(constraints_);
    constraints_.clear();
    gaps_.clear();
    const View* previous = nullptr;
    for (const auto& view : arranged_) {
        constraints_.push_back(view->topAnchor().constraint(topAnchor()));
        constraints_.push_back(view->bottomAnchor().constraint(bottomAnchor()));
        if (previous) {
            gaps_.push_back(view->leadingAnchor().constraint(previous->trailingAnchor(), spacing_));
            constraints_.push_back(gaps_.back());
        } else {
            constraints_.push_back(view->leadingAnchor().constraint(leadingAnchor()));
        }
        previous = view.get();
    }
    if (previous) constraints_.push_back(previous->trailingAnchor().constraint(trailingAnchor()));
    LayoutConstraint::activate(constraints_);
}

}  // namespace ui
