#pragma once

#include <optional>

#include "platform/ui/Color.h"

namespace ui {

// The text attributes of a navigation bar's title.
struct TitleTextAttributes {
    // Absent draws black.
    std::optional<Color> foregroundColor;
    bool operator==(const TitleTextAttributes&) const = default;
};

// How a navigation bar looks: its background and its title's attributes. A
// value: a bar keeps its own copy of each appearance it is given.
class NavigationBarAppearance {
public:
    // The colour a bar shows when no background colour is set: a light,
    // nearly opaque grey (the default background), or white (opaque).
    static constexpr Color defaultBackgroundColor() { return Color::white(0.97, 0.94); }
    static constexpr Color opaqueBackgroundColor() { return Color::systemBackground(); }

    // Starts with the default, slightly see-through background.
    NavigationBarAppearance() = default;

    // Resets the background to the opaque one (white, unless a colour is set
    // after) or to the default one; both clear the background colour.
    void configureWithOpaqueBackground();
    void configureWithDefaultBackground();
    bool hasOpaqueBackground() const { return opaque_; }

    // Absent shows the configured background's own colour.
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    // The colour the bar fills its background with.
    Color resolvedBackgroundColor() const;

    const TitleTextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes) { titleTextAttributes_ = attributes; }

    bool operator==(const NavigationBarAppearance&) const = default;

private:
    bool opaque_ = false;
    std::optional<Color> backgroundColor_;
    TitleTextAttributes titleTextAttributes_;
};

}  // namespace ui
