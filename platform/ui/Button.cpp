/*
 * Keeps a map per state for the title, title colour, image and background image. After each
 * setter, and after any change of enabled, selected, highlighted or tint, updateContent pushes the
 * present state's values into three subviews. The state is the union of the Control flags, and a
 * lookup falls back from the exact state to normal and then to an empty value. Intrinsic size and
 * layout both measure the image view and the label, counting an empty title as zero. They place
 * the two side by side in the middle of the bounds, with the background view filling them.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

Button::Button(ButtonType type) : Button(type, cg::Rect::zero()) {}

// The subviews are added background first, so the image and title draw above it. updateContent
// runs last, so a new button already shows its normal content and colour.
Button::Button(ButtonType type, const cg::Rect& frame)
    : Control(frame),
      type_(type),
      backgroundView_(std::make_shared<ImageView>()),
      imageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()) {
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    updateContent();
}

Button::~Button() = default;

// Highlighted and selected together give raw value 1 | 4 = 5, which is a map key distinct from
// either flag alone.
ControlState Button::state() const {
    ControlState state = ControlState::normal;
    if (isHighlighted()) state = state | ControlState::highlighted;
    if (!isEnabled()) state = state | ControlState::disabled;
    if (isSelected()) state = state | ControlState::selected;
    return state;
}

template <class T>
T Button::lookUp(const PerState<T>& values, ControlState state) {
    // Only an exact key matches: in state 5, with values stored only for 1 and 4, the lookup still
    // falls back to normal, not to either part.
    if (const auto exact = values.find(state); exact != values.end()) return exact->second;
    if (const auto normal = values.find(ControlState::normal); normal != values.end()) return normal->second;
    return T{};
}

namespace {

// Stores `value` for `state`, or forgets the state's own value when `value` is empty.
template <class Map, class T>
void store(Map& values, ControlState state, T value) {
    // A nullopt or a null pointer removes the entry, so lookUp falls back to normal again instead
    // of finding an empty override.
    if (value) {
        values[state] = std::move(value);
    } else {
        values.erase(state);
    }
}

}  // namespace

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    store(titles_, state, std::move(title));
    updateContent();
}

std::optional<std::string> Button::title(ControlState state) const {
    return lookUp(titles_, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    store(titleColors_, state, color);
    updateContent();
}

std::optional<Color> Button::titleColor(ControlState state) const {
    return lookUp(titleColors_, state);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    store(images_, state, std::move(image));
    updateContent();
}

std::shared_ptr<Image> Button::image(ControlState state) const {
    return lookUp(images_, state);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    store(backgroundImages_, state, std::move(image));
    updateContent();
}

std::shared_ptr<Image> Button::backgroundImage(ControlState state) const {
    return lookUp(backgroundImages_, state);
}

Color Button::currentTitleColor() const {
    // A colour stored for this state, or else for normal, wins. Only when neither exists does the
    // type choose.
    if (const auto color = titleColor(state())) return *color;
    return type_ == ButtonType::system ? tintColor() : Color::white();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

// Each flag change alters the state key, so the content is chosen again.
void Button::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    updateContent();
}

void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    updateContent();
}

void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    updateContent();
}

// System buttons draw their titles and template images in the tint, so a tint change needs a
// redraw.
void Button::tintColorDidChange() {
    updateContent();
}

void Button::updateContent() {
    // The size is taken before the subviews change, so a new title or image that alters it can be
    // reported, and an unchanged size skips invalidation.
    const cg::Size oldSize = intrinsicContentSize();

    const auto title = currentTitle();
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setTextColor(currentTitleColor());

    const auto image = currentImage();
    // The image view is given a new image only when the chosen image changes, so the template
    // version is not made again on every state or tint update.
    if (image != shownImage_) {
        shownImage_ = image;
        // A system button draws its automatic images as templates in its tint.
        const bool asTemplate =
            image && type_ == ButtonType::system && image->renderingMode() == Image::RenderingMode::automatic;
        imageView_->setImage(asTemplate ? image->withRenderingMode(Image::RenderingMode::alwaysTemplate)
                                        : image);
    }
    backgroundView_->setImage(currentBackgroundImage());

    // Only a highlighted system button dims, and only its image and title; the background view
    // keeps its alpha.
    const double contentAlpha =
        type_ == ButtonType::system && isHighlighted() ? highlightedContentAlpha : 1.0;
    imageView_->setAlpha(contentAlpha);
    titleLabel_->setAlpha(contentAlpha);

    if (intrinsicContentSize() != oldSize) invalidateIntrinsicContentSize();
    // Layout is marked even when the total size holds: an image of 20 with a title of 30 and an
    // image of 30 with a title of 20 both total 50 but need different frames.
    setNeedsLayout();
}

namespace {

cg::Size titleSize(const Label& label) {
    // An empty title adds no width or height, whatever the label would measure for empty text.
    return label.text().empty() ? cg::Size{0, 0} : label.intrinsicContentSize();
}

// `size` centred in `area` shrunk by `insets`.
cg::Rect centred(cg::Size size, const cg::Rect& area, const EdgeInsets& insets) {
    // The insets shrink the area before centring, so a left inset of 6 with a right of 0 moves the
    // element 3 points right.
    const cg::Rect inner = insets.inset(area);
    return {inner.midX() - size.width / 2, inner.midY() - size.height / 2, size.width, size.height};
}

}  // namespace

cg::Size Button::intrinsicContentSize() const {
    const cg::Size image = imageView_->intrinsicContentSize();
    const cg::Size title = titleSize(*titleLabel_);
    // An image of 24×24 and a title of 60×17 give 84×24.
    return {image.width + title.width, std::max(image.height, title.height)};
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    const cg::Rect b = bounds();
    backgroundView_->setFrame(b);

    const cg::Size image = imageView_->intrinsicContentSize();
    cg::Size title = titleSize(*titleLabel_);
    // A title wider than the room beside the image is cut (the label ends it with an ellipsis).
    title.width = std::min(title.width, std::max(0.0, b.width() - image.width));
    const double left = b.midX() - (image.width + title.width) / 2;
    // Each element's own area: its slot of the row, as high as the bounds.
    const cg::Rect imageArea{left, b.minY(), image.width, b.height()};
    const cg::Rect titleArea{left + image.width, b.minY(), title.width, b.height()};
    imageView_->setFrame(centred(image, imageArea, imageEdgeInsets_));
    titleLabel_->setFrame(centred(title, titleArea, titleEdgeInsets_));
}

}  // namespace ui
