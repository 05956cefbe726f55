#pragma once

#include <memory>
#include <string>

#include "Quillmoren/Editor/TitledToolbar.h"
#include "Quillmoren/Editor/ToolbarItem.h"
#include "platform/ui/CollectionView.h"

namespace quillmoren {

// What every tool group's bar with tools shares (face, body, adjust, manual
// and retouch): the top row of Cancel, the group's title and Apply, and a
// strip of the group's tools along the bottom. What lies between (the tools'
// sliders), what a tool selection does and whom the bar tells are each bar's
// own.
//
// The strip's cells are centred from the main
// screen's width, read once when the bar is built, not from the bar's own
// width: the side inset is (screen width − item width × n − 2 × (n − 1)) / 2,
// and 10 when that comes out at 10 or less (the strip then scrolls). The
// strip does not clip, and its cells are laid out as SubtoolbarCells.
//
// A selection of tool i, from a tap or from the editor calling
// didSelectItemAt itself when it opens the group, runs the bar's selection
// steps, also for the tool already selected. Built with make(): the entries
// and the base view, then setupViews and setupConstraints.
class GroupToolbar : public TitledToolbar, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static constexpr double lineSpacing = 2;
    static constexpr double minimumSideInset = 10;

    // The group's tools in display order; built once, never changed.
    const ToolbarItems items;
    std::shared_ptr<ui::CollectionView> collectionView;

    std::size_t numberOfItemsInSection(ui::CollectionView& collectionView, std::size_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectItemAt(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    GroupToolbar(const cg::Rect& frame, std::string title, cg::Size itemSize, ToolbarItems items);
    // Stops the program.
    explicit GroupToolbar(const ns::Coder& coder);

    // Builds the top row and the strip; a bar adds its own views after.
    void setupViews() override;
    // Places the top row and the strip; a bar places its own views after.
    void setupConstraints() override;
    // The selection steps of tool `index`.
    virtual void selectTool(std::size_t index) = 0;

private:
    double sideInset(const ui::CollectionViewFlowLayout& layout) const;

    cg::Size itemSize_;
};

}  // namespace quillmoren
