/*
 * Tests ui::Button through four topics: per-state lookup of title, title colour, image and
 * background; layout of image and title with their insets; tinting and dimming seen in snapshots;
 * and hit-testing of an enlarged touch area. The fixture sets the screen's scale to 1, so points
 * equal pixels in the bitmaps and snapshots. `square` builds the opaque test images, and `near`
 * compares snapshot pixels while allowing for rounding.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/cg/ColorSpace.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using State = ui::ControlState;
using Type = ui::Button::ButtonType;

// An opaque square picture of one colour, `side` pixels at scale 1.
std::shared_ptr<ui::Image> square(QColor colour, std::size_t side,
                                  ui::Image::RenderingMode mode = ui::Image::RenderingMode::automatic) {
    // Four bytes per pixel in B, G, R, A order; with alpha 255, premultiplied values equal the
    // plain ones, so red is 0, 0, 255, 255.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < side * side; ++i)
        bytes.insert(bytes.end(), {std::uint8_t(colour.blue()), std::uint8_t(colour.green()),
                                   std::uint8_t(colour.red()), 255});
    // 8 bits per component, 32 per pixel and side*4 bytes per row; premultiplied-first with 32-bit
    // little-endian order matches the B, G, R, A bytes above.
    const auto bitmap = cg::Image::make(
        side, side, 8, 32, side * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        std::move(bytes));
    return ui::Image::make(bitmap)->withRenderingMode(mode);
}

// Compares red, green and blue only, ignoring alpha, within 3 per channel to allow for rounding
// when colours are blended.
bool near(QColor actual, QColor expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

class ButtonTest : public qmtest::HarnessTest {
protected:
    void SetUp() override { ui::Screen::main().setScale(1); }
};

// A state's value is looked up only by the exact combination of flags, and otherwise comes from
// normal. For example, selected+highlighted has its own title, but its image comes from normal
// rather than from selected.
TEST_F(ButtonTest, LooksUpEachValueByTheExactStateElseNormal) {
    ui::Button button(Type::custom);
    const auto normalImage = square(Qt::red, 4), selectedImage = square(Qt::blue, 4);
    const auto normalBackground = square(Qt::gray, 4), highlightedBackground = square(Qt::black, 4);
    button.setTitle("normal", State::normal);
    button.setTitle("highlighted", State::highlighted);
    button.setTitle("selected", State::selected);
    button.setTitle("selected+highlighted", State::selected | State::highlighted);
    button.setTitleColor(ui::Color::red(), State::normal);
    button.setTitleColor(ui::Color::green(), State::disabled);
    button.setImage(normalImage, State::normal);
    button.setImage(selectedImage, State::selected);
    button.setBackgroundImage(normalBackground, State::normal);
    button.setBackgroundImage(highlightedBackground, State::highlighted);

    const struct {
        bool enabled, selected, highlighted;
        const char* title;
        ui::Color titleColor;
        std::shared_ptr<ui::Image> image, background;
    } cases[] = {
        {true, false, false, "normal", ui::Color::red(), normalImage, normalBackground},
        {true, false, true, "highlighted", ui::Color::red(), normalImage, highlightedBackground},
        {true, true, false, "selected", ui::Color::red(), selectedImage, normalBackground},
        {true, true, true, "selected+highlighted", ui::Color::red(), normalImage, normalBackground},
        {false, false, false, "normal", ui::Color::green(), normalImage, normalBackground},
        // Disabled and selected has no values of its own: it looks as in normal.
        {false, true, false, "normal", ui::Color::red(), normalImage, normalBackground},
    };
    // The flags are set in the order enabled, selected, highlighted, and each case reads the
    // current values and what the subviews show.
    for (const auto& c : cases) {
        button.setEnabled(c.enabled);
        button.setSelected(c.selected);
        button.setHighlighted(c.highlighted);
        SCOPED_TRACE(std::string(c.title) + (c.enabled ? "" : " disabled") + (c.selected ? " selected" : ""));
        EXPECT_EQ(button.currentTitle(), c.title);
        // The title label and image view show the current values, not only the current* getters.
        EXPECT_EQ(button.titleLabel()->text(), c.title);
        EXPECT_EQ(button.currentTitleColor(), c.titleColor);
        EXPECT_EQ(button.titleLabel()->textColor(), c.titleColor);
        EXPECT_EQ(button.currentImage(), c.image);
        EXPECT_EQ(button.imageView()->image(), c.image);
        EXPECT_EQ(button.currentBackgroundImage(), c.background);
    }

    // Clearing a state's own value falls back to normal.
    button.setSelected(true);
    button.setHighlighted(false);
    button.setEnabled(true);
    // Passing nullopt removes the selected title, so the lookup falls back to normal again.
    button.setTitle(std::nullopt, State::selected);
    EXPECT_EQ(button.currentTitle(), "normal");
}

TEST_F(ButtonTest, PlacesImageAndTitleSideBySideWithTheirInsetsAndMeasuresWithoutPadding) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 300, 100});
    auto button = std::make_shared<ui::Button>(Type::system);
    button->setImage(square(Qt::red, 20), State::normal);
    button->setTitle("Gallery", State::normal);
    const cg::Size title = button->titleLabel()->intrinsicContentSize();
    // The measured size is the image and title side by side, with no padding: the widths added and
    // the taller height.
    EXPECT_EQ(button->intrinsicContentSize(), (cg::Size{20 + title.width, std::max(20.0, title.height)}));

    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(button);
    ui::LayoutConstraint::activate({button->leadingAnchor().constraint(root->leadingAnchor(), 10),
                                    button->topAnchor().constraint(root->topAnchor(), 10),
                                    button->widthAnchor().constraint(200),
                                    button->heightAnchor().constraint(60)});
    root->layoutIfNeeded();
    // The content is centred in the 200-point button: it starts at 100 minus half its width. The
    // 20-point image is centred vertically in 60 points, so its y is 20, and the title is centred
    // on y 30.
    const double left = 100 - (20 + title.width) / 2;
    EXPECT_EQ(button->imageView()->frame(), (cg::Rect{left, 20, 20, 20}));
    EXPECT_EQ(button->titleLabel()->frame(),
              (cg::Rect{left + 20, 30 - title.height / 2, title.width, title.height}));

    // Six points on the image's right and on the title's left part them by six.
    button->setImageEdgeInsets({0, 0, 0, 6});
    button->setTitleEdgeInsets({0, 6, 0, 0});
    root->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->frame().minX() - button->imageView()->frame().maxX(), 6);
    EXPECT_EQ(button->imageView()->frame().minX(), left - 3);

    // A new title changes the size the layout gives an unconstrained button.
    auto loose = std::make_shared<ui::Button>(Type::custom);
    loose->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(loose);
    ui::LayoutConstraint::activate({loose->leadingAnchor().constraint(root->leadingAnchor()),
                                    loose->topAnchor().constraint(root->topAnchor())});
    loose->setTitle("A", State::normal);
    root->layoutIfNeeded();
    const double narrow = loose->frame().width();
    loose->setTitle("A much longer title", State::normal);
    root->layoutIfNeeded();
    EXPECT_GT(loose->frame().width(), narrow);
    EXPECT_EQ(loose->frame().size, loose->intrinsicContentSize());
}

// The window's green tint colours the automatic image in the system button at (20, 20), while the
// custom button at (70, 20) draws its image's red.
TEST_F(ButtonTest, ASystemButtonTintsItsAutomaticImageAndDimsWhileHighlightedACustomOneDrawsItAsItIs) {
    auto window = std::make_shared<ui::Window>(cg::Rect{0, 0, 100, 40});
    window->setBackgroundColor(ui::Color::white());
    window->setTintColor(ui::Color::green());
    auto system = std::make_shared<ui::Button>(Type::system, cg::Rect{0, 0, 40, 40});
    auto custom = std::make_shared<ui::Button>(Type::custom, cg::Rect{50, 0, 40, 40});
    // Made now but added only later, into the frame that the system button leaves.
    auto original = std::make_shared<ui::Button>(Type::system, cg::Rect{0, 0, 40, 40});
    for (const auto& button : {system, custom}) {
        button->setImage(square(Qt::red, 20), State::normal);
        window->addSubview(button);
    }
    window->layoutIfNeeded();
    QImage image = qmtest::snapshot(*window);
    EXPECT_TRUE(near(image.pixelColor(20, 20), Qt::green)) << image.pixelColor(20, 20).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(70, 20), Qt::red)) << image.pixelColor(70, 20).name().toStdString();
    EXPECT_EQ(system->currentImage()->renderingMode(), ui::Image::RenderingMode::automatic);

    // A new tint repaints the system button's image.
    window->setTintColor(ui::Color::blue());
    image = qmtest::snapshot(*window);
    EXPECT_TRUE(near(image.pixelColor(20, 20), Qt::blue));

    // Highlighted, the system button's image keeps a fifth of its opacity; the custom one does not dim.
    system->setHighlighted(true);
    custom->setHighlighted(true);
    image = qmtest::snapshot(*window);
    // Blue at a fifth of its opacity over white: red and green become 255 × 0.8 = 204, and blue
    // stays 255.
    EXPECT_TRUE(near(image.pixelColor(20, 20), QColor(204, 204, 255)))
        << image.pixelColor(20, 20).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(70, 20), Qt::red));

    // An image made to draw as it is stays so in a system button.
    system->removeFromSuperview();
    original->setImage(square(Qt::red, 20, ui::Image::RenderingMode::alwaysOriginal), State::normal);
    window->addSubview(original);
    window->layoutIfNeeded();
    image = qmtest::snapshot(*window);
    EXPECT_TRUE(near(image.pixelColor(20, 20), Qt::red));
}

// A button whose touch area reaches 20 points beyond its bounds.
class WideButton : public ui::Button {
public:
    using ui::Button::Button;
    // Grows the bounds by 20 on every side, so the 30-point button answers from −20 to 50 on each
    // axis.
    bool pointInside(cg::Point point, const ui::Event*) const override {
        return bounds().insetBy(-20, -20).contains(point);
    }
};

// The button sits at 60 to 90 horizontally in window coordinates, so its wider area runs from 40
// to 110, but the panel only covers 50 to 150.
TEST_F(ButtonTest, AnEnlargedTouchAreaCountsOnlyWhereItsAncestorsTakeThePointToo) {
    auto window = std::make_shared<ui::Window>(cg::Rect{0, 0, 200, 200});
    auto panel = std::make_shared<ui::View>(cg::Rect{50, 50, 100, 100});
    auto button = std::make_shared<WideButton>(Type::custom, cg::Rect{10, 40, 30, 30});
    panel->addSubview(button);
    window->addSubview(panel);
    int taps = 0;
    struct Counter {
        int* taps;
        void tapped() { ++*taps; }
    };
    auto counter = std::make_shared<Counter>(Counter{&taps});
    button->addTarget(counter, &Counter::tapped, ui::ControlEvents::touchUpInside);
    qmtest::TouchInjector finger(*window);

    // x = 95 is inside the wider area and inside the panel, so the tap counts.
    finger.tap({50 + 10 + 35, 50 + 40 + 15});  // 5 points right of the button, inside the panel
    EXPECT_EQ(taps, 1);
    // x = 45 is inside the button's area but outside the panel; since the panel does not take the
    // point, the hit test ends at the window.
    finger.tap({50 + 0 - 5, 50 + 40 + 15});  // within its area, but left of the panel
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(window->hitTest({45, 105}, nullptr), window);

    // Disabled, it still takes the touch and sends nothing.
    button->setEnabled(false);
    // A disabled button still wins the hit test, so the touch goes to the button, which sends no
    // action.
    EXPECT_EQ(window->hitTest({95, 105}, nullptr), button);
    finger.tap({95, 105});
    EXPECT_EQ(taps, 1);
}

}  // namespace
