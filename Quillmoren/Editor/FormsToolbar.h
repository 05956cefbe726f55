#pragma once

#include <memory>

#include "Quillmoren/Editor/PlaceholderToolbar.h"

namespace quillmoren {

class FormsToolbar;

// What the forms bar tells the editor screen.
class FormsToolbarDelegate {
public:
    virtual ~FormsToolbarDelegate() = default;
    virtual void formsToolbarDidTapCancel(const std::shared_ptr<FormsToolbar>& toolbar) = 0;
    virtual void formsToolbarDidTapApply(const std::shared_ptr<FormsToolbar>& toolbar) = 0;
};

// The bar of the forms group, "FORMS", which the editor never opens.
class FormsToolbar : public PlaceholderToolbar<FormsToolbar, FormsToolbarDelegate> {
public:
    static constexpr const char* title = "FORMS";
    static constexpr auto cancelOperation = &FormsToolbarDelegate::formsToolbarDidTapCancel;
    static constexpr auto applyOperation = &FormsToolbarDelegate::formsToolbarDidTapApply;

    static std::shared_ptr<FormsToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return TitledToolbar::make<FormsToolbar>(frame);
    }
    FormsToolbar(Token, const cg::Rect& frame) : PlaceholderToolbar(frame) {}
    // Not supported: stops the program.
    explicit FormsToolbar(const ns::Coder& coder) : PlaceholderToolbar(coder) {}
};

}  // namespace quillmoren
