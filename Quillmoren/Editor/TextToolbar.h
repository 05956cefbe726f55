#pragma once

#include <memory>

#include "Quillmoren/Editor/PlaceholderToolbar.h"

namespace quillmoren {

class TextToolbar;

// What the text bar tells the editor screen.
class TextToolbarDelegate {
public:
    virtual ~TextToolbarDelegate() = default;
    virtual void textToolbarDidTapCancel(const std::shared_ptr<TextToolbar>& toolbar) = 0;
    virtual void textToolbarDidTapApply(const std::shared_ptr<TextToolbar>& toolbar) = 0;
};

// The bar of the text group, "TEXT", which the editor never opens.
class TextToolbar : public PlaceholderToolbar<TextToolbar, TextToolbarDelegate> {
public:
    static constexpr const char* title = "TEXT";
    static constexpr auto cancelOperation = &TextToolbarDelegate::textToolbarDidTapCancel;
    static constexpr auto applyOperation = &TextToolbarDelegate::textToolbarDidTapApply;

    static std::shared_ptr<TextToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return TitledToolbar::make<TextToolbar>(frame);
    }
    TextToolbar(Token, const cg::Rect& frame) : PlaceholderToolbar(frame) {}
    // Not supported: stops the program.
    explicit TextToolbar(const ns::Coder& coder) : PlaceholderToolbar(coder) {}
};

}  // namespace quillmoren
