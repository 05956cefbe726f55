/*
 * Builds an alert's view: a private root view that centres a rounded box, laid out by hand,
 * holding the title label, the message label and one button per action. loadView makes the box and
 * the labels. rebuildButtons then turns each action into a system button aimed at actionTapped and
 * hands the buttons to the root view. addAction rebuilds the buttons only once the view exists.
 * The first button tap dismisses the controller and runs that action's handler after the
 * dismissal.
 */
#include "platform/ui/Controllers/AlertController.h"

#include <algorithm>

#include "platform/ns/SharedSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

constexpr double padding = 16;
constexpr double topPadding = 20;
constexpr double gapUnderTitle = 4;
constexpr double hairline = 0.5;
constexpr Color boxColor = Color::white(0.97, 1);
constexpr Color separatorColor = Color::white(0.78, 1);

// The alert's root view: clear over the sheet's backdrop, with the box in
// its middle. It lays the box out by hand: the texts wrapped at the box's
// inner width, then the buttons under a hairline.
class AlertView : public View {
public:
    AlertView(std::shared_ptr<View> box, std::shared_ptr<Label> title, std::shared_ptr<Label> message)
        : box_(std::move(box)), title_(std::move(title)), message_(std::move(message)) {
        addSubview(box_);
        box_->addSubview(title_);
        box_->addSubview(message_);
    }

    void setButtons(std::vector<std::shared_ptr<Button>> buttons) {
        // The old separators and buttons are detached first, so repeated rebuilds leave no stale
        // views in the box.
        for (const auto& view : separators_) view->removeFromSuperview();
        for (const auto& button : buttons_) button->removeFromSuperview();
        separators_.clear();
        buttons_ = std::move(buttons);
        // Side by side: one line above and one between; stacked: one above each.
        const std::size_t lines = buttons_.size() == 2 ? 2 : buttons_.size();
        for (std::size_t i = 0; i < lines; ++i) {
            auto line = std::make_shared<View>();
            line->setBackgroundColor(separatorColor);
            box_->addSubview(line);
            separators_.push_back(std::move(line));
        }
        for (const auto& button : buttons_) box_->addSubview(button);
        setNeedsLayout();
    }

    void layoutSubviews() override {
        const cg::Rect b = bounds();
        // Texts wrap at 270 − 2 × 16 = 238 points.
        const double inner = AlertController::boxWidth - 2 * padding;
        double y = topPadding;
        for (const auto& label : {title_, message_}) {
            const cg::Size size = label->sizeThatFits(inner);
            // A label that measures zero high is hidden and takes neither space nor the gap.
            label->setHidden(size.height == 0);
            if (size.height == 0) continue;
            // The 4-point gap appears only when both texts show.
            if (label == message_ && !title_->isHidden()) y += gapUnderTitle;
            label->setFrame({padding, y, inner, size.height});
            y += size.height;
        }
        y += topPadding;
        const double w = AlertController::boxWidth;
        const double h = AlertController::buttonHeight;
        // For example, a 20-point title, no message and two buttons give 20 + 20 + 20 + 44 = 104
        // as the box's height.
        if (buttons_.size() == 2) {
            separators_[0]->setFrame({0, y, w, hairline});
            // A vertical hairline divides the two halves, running the height of the buttons.
            separators_[1]->setFrame({w / 2, y, hairline, h});
            buttons_[0]->setFrame({0, y, w / 2, h});
            buttons_[1]->setFrame({w / 2, y, w / 2, h});
            y += h;
        } else {
            for (std::size_t i = 0; i < buttons_.size(); ++i) {
                // Each stacked button sits under its own hairline; setButtons made one separator
                // per button for this case.
                separators_[i]->setFrame({0, y, w, hairline});
                buttons_[i]->setFrame({0, y, w, h});
                y += h;
            }
        }
        // The box is centred in the root's bounds, with the height reached by y.
        box_->setFrame({b.origin.x + (b.size.width - w) / 2, b.origin.y + (b.size.height - y) / 2, w, y});
    }

private:
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> message_;
    std::vector<std::shared_ptr<View>> separators_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

// A missing text becomes empty, so the label is hidden at layout. Zero lines lets the text wrap to
// any height.
std::shared_ptr<Label> makeText(const std::optional<std::string>& text, std::shared_ptr<const Font> font) {
    auto label = std::make_shared<Label>();
    label->setText(text.value_or(""));
    label->setFont(std::move(font));
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 Style preferredStyle)
    : message_(std::move(message)), preferredStyle_(preferredStyle) {
    setTitle(std::move(title));
}

AlertController::~AlertController() = default;

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    // A null action is ignored.
    if (!action) return;
    actions_.push_back(std::move(action));
    // Before the view loads, loadView builds the buttons from actions_ later.
    if (isViewLoaded()) rebuildButtons();
}

void AlertController::loadView() {
    box_ = std::make_shared<View>();
    box_->setBackgroundColor(boxColor);
    box_->layer()->setCornerRadius(boxCornerRadius);
    // Clipping keeps the buttons and separators inside the rounded corners.
    box_->setClipsToBounds(true);
    auto view = std::make_shared<AlertView>(box_, makeText(title(), Font::systemFont(17, FontWeight::semibold)),
                                            makeText(message_, Font::systemFont(13)));
    // The root covers the screen, so the box is centred on the screen.
    view->setFrame(Screen::main().bounds());
    setView(view);
    // Makes buttons for any actions added before the view loaded.
    rebuildButtons();
}

void AlertController::rebuildButtons() {
    buttons_.clear();
    // Buttons hold their targets weakly, so they do not keep the controller alive.
    const auto self = ns::sharedSelf(this);
    for (const auto& action : actions_) {
        auto button = std::make_shared<Button>(Button::ButtonType::system);
        button->setTitle(action->title(), ControlState::normal);
        const bool cancel = action->style() == AlertAction::Style::cancel;
        button->titleLabel()->setFont(Font::systemFont(17, cancel ? FontWeight::semibold : FontWeight::regular));
        if (action->style() == AlertAction::Style::destructive)
            button->setTitleColor(Color::systemRed(), ControlState::normal);
        button->addTarget(self, &AlertController::actionTapped, ControlEvents::touchUpInside);
        buttons_.push_back(std::move(button));
    }
    // The root is always the AlertView made in loadView, and this runs only once that view exists.
    static_cast<AlertView&>(*view()).setButtons(buttons_);
}

void AlertController::actionTapped(Control& button) {
    // One tap counts: the alert is on its way out.
    if (tapped_) return;
    // Buttons and actions share indexes, so the tapped button's position picks its action.
    const auto at = std::find_if(buttons_.begin(), buttons_.end(), [&](auto& b) { return b.get() == &button; });
    if (at == buttons_.end()) return;
    tapped_ = true;
    // The action is copied into the completion, so it lives until the handler runs; a null handler
    // is skipped.
    const auto action = actions_[std::size_t(at - buttons_.begin())];
    dismiss(true, [action] {
        if (action->handler()) action->handler()(*action);
    });
}

}  // namespace ui
