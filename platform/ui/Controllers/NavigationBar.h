#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Controllers/NavigationBarAppearance.h"
#include "platform/ui/View.h"

namespace ui {

class BarButtonItem;
class Button;
class Label;

// The bar at the top of a navigation controller: the top screen's title in
// the middle, its navigation item's left and right bar button items at the
// ends, and a back button (a chevron and the previous screen's title) in
// place of a missing left item when there is a screen to go back to.
//
// The bar is `height` points high; its background also fills everything
// above it in its superview (the status bar's strip beneath the window's top
// inset). Item buttons are system buttons in the bar's tint colour unless
// the item has a tint of its own: an image item shows its image as a
// template, a system item its word.
class NavigationBar : public View {
public:
    static constexpr double height = 44;
    // The gap between an end of the bar and the item button there, and the
    // least width of an item button (its touch area).
    static constexpr double sideMargin = 8;
    static constexpr double minimumButtonWidth = 44;
    // The word of the back button when the previous screen has no title.
    static constexpr const char* defaultBackTitle = "Back";

    NavigationBar();
    ~NavigationBar() override;

    // ---- Appearance ----
    // A portrait bar over its content shows the scroll-edge appearance when
    // one is set (this bar does not follow scrolling: content is taken to be
    // at its top edge), otherwise the standard one. The compact appearance
    // is for a bar of compact height, which a portrait window never has; it
    // is kept and not shown.
    const NavigationBarAppearance& standardAppearance() const { return standardAppearance_; }
    void setStandardAppearance(NavigationBarAppearance appearance);
    const std::optional<NavigationBarAppearance>& compactAppearance() const { return compactAppearance_; }
    void setCompactAppearance(std::optional<NavigationBarAppearance> appearance);
    const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const { return scrollEdgeAppearance_; }
    void setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance);
    // The appearance shown now.
    const NavigationBarAppearance& currentAppearance() const;

    // ---- What the bar shows ----
    struct Content {
        std::optional<std::string> title;
        std::shared_ptr<BarButtonItem> leftItem;
        std::shared_ptr<BarButtonItem> rightItem;
        // Set when there is a screen to go back to: that screen's title.
        std::optional<std::optional<std::string>> backTitle;
    };
    // Shows `content` at once, making new item buttons and laying them out
    // without animation, even inside an animation.
    void setContent(Content content);
    // Runs when the back button is tapped.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // The views that show it (none where nothing is shown).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }

    void layoutSubviews() override;

private:
    void applyAppearance();
    void placeContentAtOnce();
    std::shared_ptr<Button> makeItemButton(const std::shared_ptr<BarButtonItem>& item);
    std::shared_ptr<Button> makeBackButton(const std::string& title);
    void backTapped();
    // The width an item button takes: its content's, at least the minimum.
    static double buttonWidth(const Button& button);

    NavigationBarAppearance standardAppearance_;
    std::optional<NavigationBarAppearance> compactAppearance_;
    std::optional<NavigationBarAppearance> scrollEdgeAppearance_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> leftButton_;
    std::shared_ptr<Button> rightButton_;
    std::shared_ptr<Button> backButton_;
    std::function<void()> backAction_;
};

}  // namespace ui
