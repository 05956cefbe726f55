#pragma once

#include <memory>

#include "Quillmoren/Editor/PlaceholderToolbar.h"

namespace quillmoren {

class FiltersToolbar;

// What the filters bar tells the editor screen.
class FiltersToolbarDelegate {
public:
    virtual ~FiltersToolbarDelegate() = default;
    virtual void filtersToolbarDidTapCancel(const std::shared_ptr<FiltersToolbar>& toolbar) = 0;
    virtual void filtersToolbarDidTapApply(const std::shared_ptr<FiltersToolbar>& toolbar) = 0;
};

// The bar of the filters group, "FILTERS", which the editor never opens.
class FiltersToolbar : public PlaceholderToolbar<FiltersToolbar, FiltersToolbarDelegate> {
public:
    static constexpr const char* title = "FILTERS";
    static constexpr auto cancelOperation = &FiltersToolbarDelegate::filtersToolbarDidTapCancel;
    static constexpr auto applyOperation = &FiltersToolbarDelegate::filtersToolbarDidTapApply;

    static std::shared_ptr<FiltersToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return TitledToolbar::make<FiltersToolbar>(frame);
    }
    FiltersToolbar(Token, const cg::Rect& frame) : PlaceholderToolbar(frame) {}
    // Not supported: stops the program.
    explicit FiltersToolbar(const ns::Coder& coder) : PlaceholderToolbar(coder) {}
};

}  // namespace quillmoren
