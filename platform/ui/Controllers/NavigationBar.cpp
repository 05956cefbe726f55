#include "platform/ui/Controllers/NavigationBar.h"

#include <algorithm>

#include "platform/cg/Path.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// The font of the title and of the buttons' words.
std::shared_ptr<const Font> barFont() { return Font::systemFont(17, FontWeight::semibold); }

// The back button's chevron, drawn as a template at the screen's scale.
std::shared_ptr<Image> backChevron() {
    constexpr cg::Size size{13, 21};
    constexpr double lineWidth = 3;
    graphicsBeginImageContext(size, false, Screen::main().scale());
    if (const auto context = graphicsGetCurrentContext()) {
        cg::Path path;
        path.move({size.width - lineWidth / 2 - 1, lineWidth / 2 + 1});
        path.addLine({lineWidth / 2 + 1, size.height / 2});
        path.addLine({size.width - lineWidth / 2 - 1, size.height - lineWidth / 2 - 1});
        context->setStrokeColor(Color::black());
        context->setLineWidth(lineWidth);
        context->setLineCap(cg::LineCap::round);
        context->setLineJoin(cg::LineJoin::round);
        context->addPath(path);
        context->strokePath();
    }
    auto image = graphicsGetImageFromCurrentImageContext();
    graphicsEndImageContext();
    return image ? image->withRenderingMode(Image::RenderingMode::alwaysTemplate) : nullptr;
}

// A button showing one bar button item; a tap sends the item's action.
class BarItemButton : public Button {
public:
    explicit BarItemButton(std::shared_ptr<BarButtonItem> item)
        : Button(ButtonType::system), item_(std::move(item)) {}
    void send() {
        const auto item = item_;
        item->sendAction();
    }

private:
    std::shared_ptr<BarButtonItem> item_;
};

}  // namespace

NavigationBar::NavigationBar() : View(cg::Rect(0, 0, Screen::main().bounds().size.width, height)) {
    backgroundView_ = std::make_shared<View>();
    backgroundView_->setUserInteractionEnabled(false);
    addSubview(backgroundView_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(barFont());
    titleLabel_->setTextAlignment(TextAlignment::center);
    addSubview(titleLabel_);
    applyAppearance();
}

NavigationBar::~NavigationBar() = default;

// Appearance

void NavigationBar::setStandardAppearance(NavigationBarAppearance appearance) {
    standardAppearance_ = std::move(appearance);
    applyAppearance();
}

void NavigationBar::setCompactAppearance(std::optional<NavigationBarAppearance> appearance) {
    compactAppearance_ = std::move(appearance);
    applyAppearance();
}

void NavigationBar::setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance) {
    scrollEdgeAppearance_ = std::move(appearance);
    applyAppearance();
}

const NavigationBarAppearance& NavigationBar::currentAppearance() const {
    return scrollEdgeAppearance_ ? *scrollEdgeAppearance_ : standardAppearance_;
}

void NavigationBar::applyAppearance() {
    const auto& appearance = currentAppearance();
    backgroundView_->setBackgroundColor(appearance.resolvedBackgroundColor());
    titleLabel_->setTextColor(appearance.titleTextAttributes().foregroundColor.value_or(Color::black()));
}

// Content

void NavigationBar::setContent(Content content) {
    for (auto* button : {&leftButton_, &rightButton_, &backButton_}) {
        if (*button) (*button)->removeFromSuperview();
        button->reset();
    }
    titleLabel_->setText(content.title.value_or(""));
    if (content.leftItem) {
        leftButton_ = makeItemButton(content.leftItem);
    } else if (content.backTitle) {
        backButton_ = makeBackButton(content.backTitle->value_or(defaultBackTitle));
        leftButton_ = backButton_;
    }
    if (content.rightItem) rightButton_ = makeItemButton(content.rightItem);
    for (const auto& button : {leftButton_, rightButton_})
        if (button) addSubview(button);
    setNeedsLayout();
    placeContentAtOnce();
}

void NavigationBar::placeContentAtOnce() {
    // The item buttons are new, with empty frames at the bar's corner. Left
    // to the next layout pass, they would take their places inside whatever
    // animation runs it (a screen animating its own layout when it changes
    // its items) and grow out of that corner; the title would slide to its
    // new width. Laid out now, in an animation of no length, they stand in
    // place, and the next pass finds nothing to change.
    View::animate(0, [&] {
        layoutSubviews();
        for (const auto& button : {leftButton_, rightButton_})
            if (button) button->layoutSubviews();
    });
}

std::shared_ptr<Button> NavigationBar::makeItemButton(const std::shared_ptr<BarButtonItem>& item) {
    auto button = std::make_shared<BarItemButton>(item);
    if (item->image()) {
        button->setImage(item->image(), ControlState::normal);
    } else {
        button->setTitle(item->title(), ControlState::normal);
        button->titleLabel()->setFont(barFont());
    }
    if (item->tintColor()) button->setTintColor(item->tintColor());
    button->addTarget(button, &BarItemButton::send, ControlEvents::touchUpInside);
    return button;
}

std::shared_ptr<Button> NavigationBar::makeBackButton(const std::string& title) {
    auto button = std::make_shared<Button>(Button::ButtonType::system);
    button->setImage(backChevron(), ControlState::normal);
    button->setTitle(title, ControlState::normal);
    button->titleLabel()->setFont(Font::systemFont(17));
    // The chevron and the word 6 points apart (see buttonWidth).
    button->setImageEdgeInsets({0, 0, 0, 6});
    button->setTitleEdgeInsets({0, 6, 0, 0});
    button->addTarget(ns::sharedSelf(this), &NavigationBar::backTapped,
                      ControlEvents::touchUpInside);
    return button;
}

void NavigationBar::backTapped() {
    if (const auto action = backAction_) action();
}

// Layout

double NavigationBar::buttonWidth(const Button& button) {
    const double gap = button.imageEdgeInsets().right + button.titleEdgeInsets().left;
    return std::max(minimumButtonWidth, button.intrinsicContentSize().width + gap);
}

void NavigationBar::layoutSubviews() {
    const cg::Rect b = bounds();
    // The background reaches up to the superview's top.
    const double above = std::max(0.0, frame().origin.y);
    backgroundView_->setFrame({b.origin.x, b.origin.y - above, b.size.width, b.size.height + above});

    double left = sideMargin, right = b.size.width - sideMargin;
    if (leftButton_) {
        const double w = buttonWidth(*leftButton_);
        leftButton_->setFrame({sideMargin, 0, w, b.size.height});
        left = sideMargin + w;
    }
    if (rightButton_) {
        const double w = buttonWidth(*rightButton_);
        rightButton_->setFrame({b.size.width - sideMargin - w, 0, w, b.size.height});
        right = b.size.width - sideMargin - w;
    }
    // The title is centred on the bar, as wide as its text within the room
    // the buttons leave on both sides.
    const double reach = std::max(left, b.size.width - right) + sideMargin;
    const cg::Size text = titleLabel_->intrinsicContentSize();
    const double width = std::clamp(text.width, 0.0, std::max(0.0, b.size.width - 2 * reach));
    titleLabel_->setFrame({(b.size.width - width) / 2, (b.size.height - text.height) / 2, width, text.height});
}

}  // namespace ui
