#pragma once

#include <memory>
#include <string>

#include "Quillmoren/Editor/ToolbarItem.h"
#include "platform/ui/CollectionView.h"

namespace ns {
class Coder;
}
namespace ui {
class Button;
class Label;
}  // namespace ui

namespace quillmoren {

// What every tool group's bar shares (face, body, adjust, manual and
// retouch): a row with a Cancel button, the group's title and an Apply
// button along the top, and a strip of the group's tools along the bottom,
// on the "app_fgColor" background. What lies between (the tools' sliders),
// what a tool selection does and whom the bar tells are each bar's own.
//
// A bar asks for the main screen's width and 163 points; the editor gives it
// no height of its own. The strip's cells are centred from the main
// screen's width, read once when the bar is built, not from the bar's own
// width: the side inset is (screen width − item width × n − 2 × (n − 1)) / 2,
// and 10 when that comes out at 10 or less (the strip then scrolls). The
// strip does not clip, and its cells are laid out as SubtoolbarCells.
//
// A selection of tool i, from a tap or from the editor calling
// didSelectItemAt itself when it opens the group, runs the bar's selection
// steps, also for the tool already selected. Built with make(): the entries
// and the base view, then setupViews and setupConstraints. Building a bar
// from an archive stops the program.
class GroupToolbar : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
protected:
    // Only make() builds bars.
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr double naturalHeight = 163;
    static constexpr double lineSpacing = 2;
    static constexpr double minimumSideInset = 10;
    static constexpr double buttonSize = 28;
    static constexpr double titleFontSize = 16;

    template <class Bar>
    static std::shared_ptr<Bar> make(const cg::Rect& frame = cg::Rect::zero()) {
        auto bar = std::make_shared<Bar>(Token{}, frame);
        GroupToolbar& built = *bar;
        built.setupViews();
        built.setupConstraints();
        return bar;
    }

    // The group's tools in display order; built once, never changed.
    const ToolbarItems items;
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> applyButton;
    std::shared_ptr<ui::CollectionView> collectionView;

    cg::Size intrinsicContentSize() const override;

    std::size_t numberOfItemsInSection(ui::CollectionView& collectionView, std::size_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectItemAt(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    // The buttons' actions (touch-up inside): the bar's delegate, if any,
    // hears of the tap with the bar.
    virtual void didTapCancelButton() = 0;
    virtual void didTapApplyButton() = 0;

protected:
    GroupToolbar(const cg::Rect& frame, std::string title, cg::Size itemSize, ToolbarItems items);
    // Stops the program.
    explicit GroupToolbar(const ns::Coder& coder);

    // Builds the buttons, the title and the strip; a bar adds its own views after.
    virtual void setupViews();
    // Places the buttons, the title and the strip; a bar places its own views after.
    virtual void setupConstraints();
    // The selection steps of tool `index`.
    virtual void selectTool(std::size_t index) = 0;

    // This bar as its own type, for control targets.
    template <class Bar>
    std::shared_ptr<Bar> self() {
        return std::static_pointer_cast<Bar>(shared_from_this());
    }

private:
    double sideInset(const ui::CollectionViewFlowLayout& layout) const;

    std::string title_;
    cg::Size itemSize_;
};

}  // namespace quillmoren
