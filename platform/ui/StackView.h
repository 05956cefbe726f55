#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// Lays its arranged views out in a row, in order, `spacing` apart, by
// constraints of its own: the first starts at its leading edge, each next
// one `spacing` after the one before, the last ends at its trailing edge,
// and every one fills its height (the fill distribution and the fill
// alignment). It has no size of its own: unless constraints size it, it
// takes the width and height of its arranged views' intrinsic sizes.
// Arranged views are placed by constraints; hidden ones keep their place.
class StackView : public View {
public:
    StackView();
    explicit StackView(const cg::Rect& frame);
    explicit StackView(const std::vector<std::shared_ptr<View>>& arrangedSubviews);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    // Adds `view` at the end of the row, and as a subview when it is not one.
    void addArrangedSubview(const std::shared_ptr<View>& view);
    // Takes `view` out of the row; it stays a subview.
    void removeArrangedSubview(const View* view);

    double spacing() const { return spacing_; }
    void setSpacing(double spacing);

    // A subview that leaves the stack leaves the row too.
    void willRemoveSubview(View* subview) override;

private:
    void arrange();

    std::vector<std::shared_ptr<View>> arranged_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<LayoutConstraint>> gaps_;
    double spacing_ = 0;
};

}  // namespace ui
