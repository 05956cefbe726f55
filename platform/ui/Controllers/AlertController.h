#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Controllers/ViewController.h"

namespace ui {

class Button;
class Control;

// One button of an alert: a title, a style, and what runs once the alert
// that was tapped is gone.
class AlertAction {
public:
    // `default_`: the ordinary look; cancel: the word in semibold;
    // destructive: the word in red.
    enum class Style { default_, cancel, destructive };
    using Handler = std::function<void(AlertAction& action)>;

    AlertAction(std::string title, Style style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    AlertAction(const AlertAction&) = delete;
    AlertAction& operator=(const AlertAction&) = delete;

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    const Handler& handler() const { return handler_; }

private:
    std::string title_;
    Style style_;
    Handler handler_;
};

// A message with buttons, shown as a sheet over a dimmed backdrop (the
// default presentation style): a rounded box in the middle of the screen
// holding the title, the message and one button per action, two side by
// side, otherwise one under another. The presenter stays on screen and gets
// no appearance callbacks. A tap on a button dismisses the alert, animated,
// and then runs the action's handler.
class AlertController : public ViewController {
public:
    // Only alerts are offered.
    enum class Style { alert };

    // The box's width and look.
    static constexpr double boxWidth = 270;
    static constexpr double boxCornerRadius = 14;
    static constexpr double buttonHeight = 44;

    AlertController(std::optional<std::string> title, std::optional<std::string> message, Style preferredStyle);
    ~AlertController() override;

    const std::optional<std::string>& message() const { return message_; }
    Style preferredStyle() const { return preferredStyle_; }

    // Adds a button, at the end.
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }

    // The box and the buttons shown for the actions, in their order (none
    // before the view loads).
    const std::shared_ptr<View>& boxView() const { return box_; }
    const std::vector<std::shared_ptr<Button>>& actionButtons() const { return buttons_; }

    void loadView() override;

private:
    void rebuildButtons();
    void actionTapped(Control& button);

    std::optional<std::string> message_;
    Style preferredStyle_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<View> box_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool tapped_ = false;
};

}  // namespace ui
