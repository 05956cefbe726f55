/*
 * Tests bar-button items made from a system item, or from an image with a style, each with an
 * optional target object and member function. The action reaches the target only while the target
 * lives, because the item holds it weakly. A view controller's navigation item reports every
 * change to its left and right items through a callback, without loading the controller's view.
 */
#include "platform/ui/Controllers/BarButtonItem.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Image.h"

namespace {

// Records how many taps arrived and which item sent the last one that passes itself.
struct Screen {
    int taps = 0;
    ui::BarButtonItem* sender = nullptr;
    void didTapSave(ui::BarButtonItem& item) {
        ++taps;
        sender = &item;
    }
    void didTapClose() { ++taps; }
};

TEST(BarButtonItemTest, SendsItsActionToItsTargetWhileTheTargetLives) {
    auto screen = std::make_shared<Screen>();
    // A system item gets its title from the item kind: save gives "Save".
    auto save = std::make_shared<ui::BarButtonItem>(ui::BarButtonItem::SystemItem::save, screen, &Screen::didTapSave);
    EXPECT_EQ(save->title(), "Save");
    EXPECT_EQ(save->systemItem(), ui::BarButtonItem::SystemItem::save);
    save->setTintColor(ui::Color::white());
    EXPECT_EQ(save->tintColor(), ui::Color::white());
    save->sendAction();
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(screen->sender, save.get());

    // An item made from an image has no title and no tint until one is set.
    auto close = std::make_shared<ui::BarButtonItem>(ui::Image::makeWithoutBitmap({24, 24}),
                                                     ui::BarButtonItem::Style::plain, screen, &Screen::didTapClose);
    EXPECT_EQ(close->style(), ui::BarButtonItem::Style::plain);
    EXPECT_TRUE(close->title().empty());
    EXPECT_FALSE(close->tintColor().has_value());
    close->sendAction();
    EXPECT_EQ(screen->taps, 2);

    // The items hold the screen weakly.
    std::weak_ptr<Screen> weak = screen;
    screen.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(save->target(), nullptr);
    // With the target gone, sending the action must not call into it; the test only checks that
    // this call returns.
    save->sendAction();
}

TEST(BarButtonItemTest, AControllersNavigationItemTakesItsItemsAtOnce) {
    auto controller = std::make_shared<ui::ViewController>();
    auto& item = controller->navigationItem();
    int changes = 0;
    // The callback fires on every setter call, so setting the same item twice and clearing it each
    // count, which makes four changes in all.
    item.setItemsDidChange([&] { ++changes; });
    auto save = std::make_shared<ui::BarButtonItem>(ui::BarButtonItem::SystemItem::save);

    item.setRightBarButtonItem(save);
    EXPECT_EQ(item.rightBarButtonItem(), save);
    item.setRightBarButtonItem(save);
    item.setRightBarButtonItem(nullptr);
    EXPECT_EQ(item.rightBarButtonItem(), nullptr);
    item.setLeftBarButtonItem(save);
    EXPECT_EQ(item.leftBarButtonItem(), save);
    EXPECT_EQ(changes, 4);
    // Setting bar items touches only the navigation item; the controller's view is still not
    // loaded.
    EXPECT_FALSE(controller->isViewLoaded());
}

}  // namespace
