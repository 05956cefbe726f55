// The brush popups, the gradient view and the padded button.
#include <gtest/gtest.h>

#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "Quillmoren/Editor/GradientView.h"
#include "Quillmoren/Editor/OpacityPopupView.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Editor/WidthPopupView.h"
#include "platform/ca/GradientLayer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace quillmoren {
namespace {

// Each test gets its own 390 × 844 window, and views reach it only through show(), so every
// assertion runs after one layout pass and one idle run of the harness.
class SmallViewsTest : public qmtest::HarnessTest {
protected:
    // Shows `view` in the window and lets the transaction commit, so that
    // later changes of its layers would animate if allowed to.
    void show(const std::shared_ptr<ui::View>& view) {
        window->addSubview(view);
        // Laying out before the idle run gives the layers their first frames, so the committed
        // state is the laid-out one and not the zero frames they were built with.
        window->layoutIfNeeded();
        harness.runUntilIdle();
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
};

TEST_F(SmallViewsTest, TheWidthPopupsDotIsHalfItsWidthAndCentred) {
    auto popup = std::make_shared<WidthPopupView>(cg::Rect{140, 400, 110, 110});
    show(popup);
    // With the popup's starting width the dot is 10 × 10, and centring it in the 110-point popup
    // puts its origin at (110 − 10) / 2 = 50.
    EXPECT_EQ(popup->gradientLayer->frame(), (cg::Rect{50, 50, 10, 10}));
    popup->width = 100;
    // Setting width alone is not what the test relies on: layoutGradientLayer is called to apply
    // it.
    popup->layoutGradientLayer();
    // Half of 100 gives a 50-point dot, and (110 − 50) / 2 = 30 keeps it centred.
    EXPECT_EQ(popup->gradientLayer->frame(), (cg::Rect{30, 30, 50, 50}));

    // The look: a white rounded square, a radial black-to-white dot under the number.
    EXPECT_EQ(popup->layer()->cornerRadius(), 10);
    EXPECT_EQ(popup->layer()->backgroundColor(), cg::Color(ui::Color::white()));
    EXPECT_EQ(popup->gradientLayer->type(), ca::GradientType::radial);
    EXPECT_EQ(popup->gradientLayer->colors(),
              (std::vector<cg::Color>{ui::Color::black(), ui::Color::white()}));
    // In the layer's unit coordinates the radial fill runs from the centre (0.5, 0.5) out to the
    // corner (1, 1), black in the middle.
    EXPECT_EQ(popup->gradientLayer->startPoint(), (cg::Point{0.5, 0.5}));
    EXPECT_EQ(popup->gradientLayer->endPoint(), (cg::Point{1, 1}));
    EXPECT_EQ(popup->layer()->sublayers().front(), popup->gradientLayer);  // under the label
    EXPECT_EQ(popup->titleLabel->text(), "0");
    EXPECT_EQ(popup->titleLabel->font()->fontName(), "Inter-Bold");
    EXPECT_EQ(popup->titleLabel->font()->pointSize(), 14);
    EXPECT_EQ(popup->titleLabel->textColor(), ui::AssetCatalog::color("app_fgColor"));
    // The label's bottom sits 10 points above the popup's 110-point bottom edge, and its centre is
    // 110 / 2 = 55.
    EXPECT_EQ(popup->titleLabel->frame().maxY(), 100);
    EXPECT_DOUBLE_EQ(popup->titleLabel->frame().midX(), 55);
}

TEST_F(SmallViewsTest, TheOpacityPopupsDotTakesTheOpacityAndARecentreDoesNotAnimate) {
    auto popup = std::make_shared<OpacityPopupView>(cg::Rect{140, 400, 110, 110});
    show(popup);
    EXPECT_EQ(popup->gradientLayer->frame(), (cg::Rect{30, 30, 50, 50}));
    EXPECT_EQ(popup->gradientLayer->opacity(), 0.5);
    // The opacity property uses a 0 … 100 scale, and the layer gets it divided by 100: 0 gives 0
    // and 100 gives 1.
    for (const double opacity : {0.0, 100.0}) {
        popup->opacity = opacity;
        popup->layoutGradientLayer();
        EXPECT_EQ(popup->gradientLayer->opacity(), opacity / 100);
    }
    EXPECT_EQ(popup->titleLabel->text(), "0%");
    EXPECT_GT(popup->titleLabel->frame().width(), 0);

    // The popup grows from 110 to 150 while the dot keeps its 50 × 50 size, so only its position
    // moves, to the new centre 75 = 150 / 2.
    popup->setFrame({120, 380, 150, 150});
    window->layoutIfNeeded();
    EXPECT_EQ(popup->gradientLayer->position(), (cg::Point{75, 75}));
    EXPECT_EQ(popup->gradientLayer->bounds().size, (cg::Size{50, 50}));
    // Because show() already committed the layer, this move could animate. Finding no running
    // animation shows that the recentring moves the dot without one.
    EXPECT_FALSE(static_cast<const ca::Layer&>(*popup->gradientLayer).hasRunningAnimations());
}

TEST_F(SmallViewsTest, TheGradientViewFillsItsBoundsAfterEveryLayout) {
    auto shade = std::make_shared<GradientView>(cg::Rect{0, 500, 390, 100});
    EXPECT_EQ(shade->gradientLayer->colors(),
              (std::vector<cg::Color>{ui::Color::systemRed(), ui::Color::systemBlue()}));
    // The default red-to-blue fill runs diagonally, from the top-left (0, 0) to the bottom-right
    // (1, 1) in unit coordinates.
    EXPECT_EQ(shade->gradientLayer->startPoint(), (cg::Point{0, 0}));
    EXPECT_EQ(shade->gradientLayer->endPoint(), (cg::Point{1, 1}));
    show(shade);
    EXPECT_EQ(shade->gradientLayer->frame(), (cg::Rect{0, 0, 390, 100}));
    shade->setFrame({0, 400, 300, 220});
    window->layoutIfNeeded();
    // The layer follows both the new width and the new height on the next layout, not only at
    // creation.
    EXPECT_EQ(shade->gradientLayer->frame(), (cg::Rect{0, 0, 300, 220}));
    // setColors takes effect at once, with no layout in between, and it accepts any number of
    // colours, here three.
    shade->setColors({ui::Color::clear(), ui::Color::black(), ui::Color::white()});
    EXPECT_EQ(shade->gradientLayer->colors(),
              (std::vector<cg::Color>{ui::Color::clear(), ui::Color::black(), ui::Color::white()}));
}

TEST_F(SmallViewsTest, APaddedButtonTakesTapsWithinItsInsetBoundsHalfOpen) {
    auto button = std::make_shared<PaddingButton>(ui::Button::ButtonType::system);
    EXPECT_EQ(button->buttonType(), ui::Button::ButtonType::system);
    button->setFrame({100, 100, 30, 30});
    show(button);
    // This counts the button's touch-up-inside actions, so each tap can be judged by whether the
    // count rose.
    struct Taps {
        int count = 0;
        void tapped() { ++count; }
    };
    auto taps = std::make_shared<Taps>();
    button->addTarget(taps, &Taps::tapped, ui::ControlEvents::touchUpInside);
    qmtest::TouchInjector finger(*window);
    // The tap goes to y 115, the button's middle height (100 + 30 / 2). Only x varies, and the
    // lambda reports whether that one tap fired.
    const auto hits = [&](double x) {
        const int before = taps->count;
        finger.tap({x, 115});
        return taps->count > before;
    };

    // A negative inset widens the tappable area by 5 on each side, to x 95 … 135. So 96 and 134
    // hit, 94 misses, and 135 misses because the far edge is excluded.
    button->tappingInset = {-5, -5, -5, -5};
    EXPECT_TRUE(hits(100 - 4));
    EXPECT_TRUE(hits(130 + 4));
    EXPECT_FALSE(hits(100 - 6));
    EXPECT_FALSE(hits(130 + 5));  // the right edge is outside

    // A positive inset shrinks the area to x 105 … 125, so 103 misses and 105, the new left edge,
    // hits.
    button->tappingInset = {5, 5, 5, 5};
    EXPECT_FALSE(hits(100 + 3));
    EXPECT_TRUE(hits(100 + 5));
}

}  // namespace
}  // namespace quillmoren
