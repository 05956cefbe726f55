/*
 * Builds the controls both picker screens share and hands picked photos on: the constructor adds
 * Cancel and a hidden, wrapping message label; showMessage fills it, reveals it and requests
 * layout, and a subclass's layout then calls placeMessage to centre it.
 */
#include "platform/ui/Photos/PickerScreenView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {
constexpr double messageMargin = 32;
}

PickerScreenView::PickerScreenView(const cg::Rect& frame, Color tint, Color textColor) : View(frame) {
    cancelButton_ = std::make_shared<Button>(Button::ButtonType::system);
    cancelButton_->setTitle("Cancel", ControlState::normal);
    cancelButton_->titleLabel()->setFont(Font::systemFont(17));
    cancelButton_->setTintColor(tint);
    addSubview(cancelButton_);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(Font::systemFont(15));
    messageLabel_->setTextColor(textColor);
    messageLabel_->setTextAlignment(TextAlignment::center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setHidden(true);
    addSubview(messageLabel_);
}

void PickerScreenView::pick(const std::shared_ptr<Image>& image) {
    // With no handler set, the picked photo is dropped.
    if (const auto picked = picked_) picked(image);
}

void PickerScreenView::showMessage(const std::string& text) {
    messageLabel_->setText(text);
    messageLabel_->setHidden(false);
    setNeedsLayout();
}

void PickerScreenView::placeMessage(const cg::Rect& area) {
    // An area 300 wide leaves a label 236 wide; an area under 64 wide gives 0, not a negative
    // width.
    const double width = std::max(0.0, area.size.width - 2 * messageMargin);
    const cg::Size size = messageLabel_->sizeThatFits(width);
    messageLabel_->setFrame({area.origin.x + messageMargin, area.midY() - size.height / 2, width, size.height});
}

}  // namespace ui
