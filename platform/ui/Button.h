#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/EdgeInsets.h"

namespace ui {

class Image;
class ImageView;
class Label;

// The states of a control whose look follows them (UIKit's bit values):
// normal is none of the others; a button in several at once (selected and
// highlighted) is in their union.
struct ControlState {
    std::uint32_t rawValue = 0;

    static const ControlState normal;
    static const ControlState highlighted;
    static const ControlState disabled;
    static const ControlState selected;

    constexpr bool contains(ControlState other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr auto operator<=>(const ControlState&) const = default;
    friend constexpr ControlState operator|(ControlState a, ControlState b) {
        return {a.rawValue | b.rawValue};
    }
};
inline constexpr ControlState ControlState::normal{0};
inline constexpr ControlState ControlState::highlighted{1u << 0};
inline constexpr ControlState ControlState::disabled{1u << 1};
inline constexpr ControlState ControlState::selected{1u << 2};

// A control that shows an image and a title side by side, and a background
// image behind them, each chosen by the button's state.
//
// Each state (normal, highlighted, disabled, selected, selected +
// highlighted, or any other union) may have its own title, title colour,
// image and background image. A value is looked up by the exact state the
// button is in, and otherwise taken from normal: a disabled and selected
// button whose two states were never given values looks as in normal.
//
// Content: the image and the title are centred side by side (image first)
// at their own sizes, each vertically centred in the bounds. An element's
// edge insets shrink the rectangle it is centred in, so they move it by
// half of (left − right) across and half of (top − bottom) down: image
// insets of 6 on the right and title insets of 6 on the left open a 6-point
// gap between the two. Its intrinsic size is the image's and the title's
// widths added and the larger height, without padding or insets.
//
// The two types differ in how they draw. A system button draws automatic
// images as templates in its tint, its titles in its tint unless a title
// colour is set, and dims its image and title to alpha 0.2 while
// highlighted. A custom button draws images as they are, titles in white
// unless a colour is set, and does not dim. Neither changes its look when
// disabled unless the disabled state was given values of its own. A
// disabled button still takes the touches that land on it and sends
// nothing (see Control).
class Button : public Control {
public:
    enum class ButtonType { custom, system };
    // How much of their opacity a system button's image and title keep
    // while it is highlighted.
    static constexpr double highlightedContentAlpha = 0.2;

    explicit Button(ButtonType type = ButtonType::custom);
    Button(ButtonType type, const cg::Rect& frame);
    ~Button() override;

    ButtonType buttonType() const { return type_; }
    ControlState state() const;

    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> title(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);
    std::optional<Color> titleColor(ControlState state) const;
    void setImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> image(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> backgroundImage(ControlState state) const;

    // What the button shows in its present state.
    std::optional<std::string> currentTitle() const { return title(state()); }
    std::shared_ptr<Image> currentImage() const { return image(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImage(state()); }
    // The colour the title is drawn in.
    Color currentTitleColor() const;

    // The views that show the content. Set the title's font on the label.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    cg::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void tintColorDidChange() override;

private:
    template <class T>
    using PerState = std::map<ControlState, T>;
    template <class T>
    static T lookUp(const PerState<T>& values, ControlState state);

    // Shows the present state's content and marks the button for layout.
    void updateContent();

    ButtonType type_;
    PerState<std::optional<std::string>> titles_;
    PerState<std::optional<Color>> titleColors_;
    PerState<std::shared_ptr<Image>> images_;
    PerState<std::shared_ptr<Image>> backgroundImages_;
    EdgeInsets imageEdgeInsets_;
    EdgeInsets titleEdgeInsets_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    // The image shown, and what the image view was given for it (a template
    // copy of an automatic image in a system button).
    std::shared_ptr<Image> shownImage_;
};

}  // namespace ui
