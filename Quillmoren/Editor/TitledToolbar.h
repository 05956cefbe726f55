#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ns {
class Coder;
}
namespace ui {
class Button;
class Label;
}  // namespace ui

namespace quillmoren {

// The top row every tool group's bar shares: a Cancel button 24 points in
// from the leading edge, the group's title centred, 17 points from the top,
// in white "Inter-SemiBold" at 16 points, and an Apply button 24 points in
// from the trailing edge, both 28 × 28 and 12 points from the top, on the
// "app_fgColor" background. A bar asks for the main screen's width and 163
// points; the editor gives it no height of its own.
//
// Built with make(): the base view, then setupViews and setupConstraints,
// which a bar extends with its own views. Building a bar from an archive
// stops the program.
class TitledToolbar : public ui::View {
protected:
    // Only make() builds bars.
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr double naturalHeight = 163;
    static constexpr double buttonSize = 28;
    static constexpr double titleFontSize = 16;

    template <class Bar>
    static std::shared_ptr<Bar> make(const cg::Rect& frame = cg::Rect::zero()) {
        auto bar = std::make_shared<Bar>(Token{}, frame);
        TitledToolbar& built = *bar;
        built.setupViews();
        built.setupConstraints();
        return bar;
    }

    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> applyButton;

    cg::Size intrinsicContentSize() const override;

    // The buttons' actions (touch-up inside): the bar's delegate, if any,
    // hears of the tap with the bar.
    virtual void didTapCancelButton() = 0;
    virtual void didTapApplyButton() = 0;

protected:
    TitledToolbar(const cg::Rect& frame, std::string title);
    // Stops the program.
    explicit TitledToolbar(const ns::Coder& coder);

    // Builds the background, the buttons and the title.
    virtual void setupViews();
    // Places the buttons and the title.
    virtual void setupConstraints();

private:
    std::string title_;
};

}  // namespace quillmoren
