#pragma once

#include <memory>

#include "Quillmoren/Editor/PlaceholderToolbar.h"

namespace quillmoren {

class BackgroundToolbar;

// What the background bar tells the editor screen.
class BackgroundToolbarDelegate {
public:
    virtual ~BackgroundToolbarDelegate() = default;
    virtual void backgroundToolbarDidTapCancel(const std::shared_ptr<BackgroundToolbar>& toolbar) = 0;
    virtual void backgroundToolbarDidTapApply(const std::shared_ptr<BackgroundToolbar>& toolbar) = 0;
};

// The bar of the background group, "BACKGROUND", which the editor never opens.
class BackgroundToolbar : public PlaceholderToolbar<BackgroundToolbar, BackgroundToolbarDelegate> {
public:
    static constexpr const char* title = "BACKGROUND";
    static constexpr auto cancelOperation = &BackgroundToolbarDelegate::backgroundToolbarDidTapCancel;
    static constexpr auto applyOperation = &BackgroundToolbarDelegate::backgroundToolbarDidTapApply;

    static std::shared_ptr<BackgroundToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return TitledToolbar::make<BackgroundToolbar>(frame);
    }
    BackgroundToolbar(Token, const cg::Rect& frame) : PlaceholderToolbar(frame) {}
    // Not supported: stops the program.
    explicit BackgroundToolbar(const ns::Coder& coder) : PlaceholderToolbar(coder) {}
};

}  // namespace quillmoren
