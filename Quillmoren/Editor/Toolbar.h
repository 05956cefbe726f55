#pragma once

#include <memory>

#include "Quillmoren/Editor/ToolbarItem.h"
#include "platform/ui/CollectionView.h"

namespace ns {
class Coder;
}

namespace quillmoren {

// What the main bar asks of the editor screen.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    // A cell was tapped: open that group.
    virtual void openToolGroup(const std::shared_ptr<ToolbarItem>& item) = 0;
};

// The main tool bar, shown at the bottom of the editor while no tool group
// is open: a 2-point line along its top and, below it, a strip of four
// 80 × 50 cells (Manual, Face, Body, Adjust), each an icon above a title.
// It is 60 points high by a constraint of its own.
//
// Its layout centres the cells in the strip from the strip's own width
// (inset 0 when they do not fit, and the strip then scrolls); the 16-point
// insets it starts with hold only until then. A tap stores the entry in
// `selectedItem` and asks the delegate, if any, to open that group.
class Toolbar : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
    struct Token {};

public:
    static constexpr double height = 60;

    // Builds the bar (entries, base view, height, views, constraints).
    static std::shared_ptr<Toolbar> make(const cg::Rect& frame = cg::Rect::zero());
    Toolbar(Token, const cg::Rect& frame);
    // Not supported: stops the program.
    explicit Toolbar(const ns::Coder& coder);

    std::weak_ptr<ToolbarDelegate> delegate;
    // The last tapped entry; nothing reads it.
    std::shared_ptr<ToolbarItem> selectedItem;
    const ToolbarItems items;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::View> lineView;
    const cg::Size cellSize{80, 50};

    void layoutSubviews() override;

    std::size_t numberOfItemsInSection(ui::CollectionView& collectionView, std::size_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectItemAt(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    virtual void setupViews();
    virtual void setupConstraints();
};

}  // namespace quillmoren
