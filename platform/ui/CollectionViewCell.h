#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

// One item's view in a collection view. Its subviews go into the content
// view, which always covers the cell, so constraints to the content view lay
// them out at the item's size. A cell takes no taps itself: its collection
// view turns taps into selections and sets the cell's selected state.
//
// The collection view makes a cell with the item's frame and then calls
// setup(), the second step of construction, where a subclass builds its
// views (it may then hand itself out as a shared pointer).
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(const cg::Rect& frame);
    ~CollectionViewCell() override;

    virtual void setup() {}

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    bool isSelected() const { return selected_; }
    // Runs on every assignment, whether or not the state changes; an
    // override calls this first and then changes its look.
    virtual void setSelected(bool selected) { selected_ = selected; }

    // Called before the collection view hands the cell out again for
    // another item; an override calls this first.
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;

    std::shared_ptr<View> contentView_;
    std::string reuseIdentifier_;
    bool selected_ = false;
};

}  // namespace ui
