/*
 * Builds a pill-shaped button around one centred label: the constructor styles itself and the
 * label and then sizes its frame, and each layout stretches the label over the whole bounds.
 */
#include "platform/sdk/ScreenButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace sdk {
namespace {
constexpr double horizontalMargin = 20;
constexpr double height = 44;
}  // namespace

ScreenButton::ScreenButton(const std::string& title, ui::Color background, ui::Color titleColor)
    : label_(std::make_shared<ui::Label>()) {
    setBackgroundColor(background);
    // Half of the fixed 44-point height makes both ends fully round.
    layer()->setCornerRadius(height / 2);
    label_->setText(title);
    label_->setFont(ui::Font::systemFont(17, ui::FontWeight::semibold));
    label_->setTextColor(titleColor);
    label_->setTextAlignment(ui::TextAlignment::center);
    addSubview(label_);
    // The frame is set last so that its width reflects the title and font set above; a title 60
    // points wide gives 100 by 44.
    const cg::Size size = intrinsicContentSize();
    setFrame({{0, 0}, size});
}

const std::string& ScreenButton::title() const { return label_->text(); }

void ScreenButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    setAlpha(highlighted ? 0.6 : 1.0);
}

cg::Size ScreenButton::intrinsicContentSize() const {
    return {label_->intrinsicContentSize().width + 2 * horizontalMargin, height};
}

void ScreenButton::layoutSubviews() { label_->setFrame(bounds()); }

}  // namespace sdk
