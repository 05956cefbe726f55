#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/ui/Color.h"

namespace ui {

class Image;

// A button for a navigation bar: a system item (shown by its word) or an
// image, with a target and action and an optional tint. The item itself is
// no view: the bar that shows it makes the button, and a tap on that button
// calls sendAction(). Held as std::shared_ptr<ui::BarButtonItem>.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class SystemItem { save };
    enum class Style { plain, done };

    explicit BarButtonItem(SystemItem systemItem);
    BarButtonItem(std::shared_ptr<Image> image, Style style);

    // The same with a target and action (see setTarget).
    template <class T, class Action>
    BarButtonItem(SystemItem systemItem, const std::shared_ptr<T>& target, Action action) : BarButtonItem(systemItem) {
        setTarget(target, action);
    }
    template <class T, class Action>
    BarButtonItem(std::shared_ptr<Image> image, Style style, const std::shared_ptr<T>& target, Action action)
        : BarButtonItem(std::move(image), style) {
        setTarget(target, action);
    }

    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    const std::optional<SystemItem>& systemItem() const { return systemItem_; }
    // The word a bar shows: "Save" for the save item, empty for an image item.
    const std::string& title() const { return title_; }
    const std::shared_ptr<Image>& image() const { return image_; }
    Style style() const { return style_; }

    // The colour of the item's word or template image; none takes the bar's.
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }

    // `action` is a member function of T taking nothing or the item. The
    // target is held weakly: once it is gone, sendAction does nothing.
    template <class T, class Action>
    void setTarget(const std::shared_ptr<T>& target, Action action) {
        std::weak_ptr<T> weak = target;
        target_ = target;
        action_ = [weak, action](BarButtonItem& sender) {
            const auto strong = weak.lock();
            if (!strong) return;
            if constexpr (std::is_invocable_v<Action, T&, BarButtonItem&>) {
                ((*strong).*action)(sender);
            } else {
                ((*strong).*action)();
            }
        };
    }
    // The target while it lives.
    std::shared_ptr<void> target() const { return target_.lock(); }

    // Calls the action on the target, as a tap on the item does.
    void sendAction();

private:
    std::optional<SystemItem> systemItem_;
    std::string title_;
    std::shared_ptr<Image> image_;
    Style style_ = Style::plain;
    std::optional<Color> tintColor_;
    std::weak_ptr<void> target_;
    std::function<void(BarButtonItem&)> action_;
};

}  // namespace ui
