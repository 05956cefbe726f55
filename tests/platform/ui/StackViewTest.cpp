/*
 * Checks that a stack view built from two title buttons lays them out in a row, sized from their
 * intrinsic sizes plus the spacing, and lays out again when its spacing changes or an arranged
 * view leaves.
 */
#include "platform/ui/StackView.h"

#include <gtest/gtest.h>

#include "platform/testing/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

using StackViewTest = qmtest::HarnessTest;

// A button showing a title alone, as the export screen's are.
std::shared_ptr<ui::Button> title(const std::string& text, double size) {
    auto button = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    button->setTitle(text, ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::named("Inter-SemiBold", size));
    return button;
}

TEST_F(StackViewTest, TakesItsSizeFromItsArrangedViewsAndCentres) {
    ui::Screen::main().setScale(2);
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 844});
    auto single = title("SINGLE", 16);
    auto beforeAfter = title("BEFORE/AFTER", 18);
    auto stack = std::make_shared<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{single, beforeAfter});
    stack->setSpacing(20);
    // Without this, autoresizing constraints would also place the stack, beside the two activated
    // below.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    ui::LayoutConstraint::activate({stack->centerXAnchor().constraint(root->centerXAnchor()),
                                    stack->bottomAnchor().constraint(root->bottomAnchor(), -100)});
    root->layoutIfNeeded();

    const cg::Size w1 = single->intrinsicContentSize(), w2 = beforeAfter->intrinsicContentSize();
    // Example: intrinsic widths 60 and 120 give 60 + 20 + 120 = 200, so the stack's x is 195 - 100
    // = 95 (root centre 390 / 2) and its bottom sits at 844 - 100 = 744.
    const double width = w1.width + 20 + w2.width;
    const double height = std::max(w1.height, w2.height);
    EXPECT_EQ(stack->frame(), (cg::Rect{195 - width / 2, 744 - height, width, height}));
    // Each arranged view takes the row's full height, the taller of the two, so the shorter one is
    // stretched.
    EXPECT_EQ(single->frame(), (cg::Rect{0, 0, w1.width, height}));
    EXPECT_EQ(beforeAfter->frame(), (cg::Rect{w1.width + 20, 0, w2.width, height}));

    // A new spacing, and a view that leaves the stack, close the row up.
    stack->setSpacing(8);
    root->layoutIfNeeded();
    EXPECT_EQ(stack->frame().width(), w1.width + 8 + w2.width);
    // Leaving its superview also takes the view out of arrangedSubviews, as the next check shows.
    single->removeFromSuperview();
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<ui::View>>{beforeAfter}));
    root->layoutIfNeeded();
    // The row's height is now the remaining view's own height.
    EXPECT_EQ(beforeAfter->frame(), (cg::Rect{0, 0, w2.width, w2.height}));
    EXPECT_EQ(stack->frame().width(), w2.width);
}

}  // namespace
