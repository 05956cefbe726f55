#include "platform/ui/Photos/PhotoGridView.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Window.h"

namespace {

class PhotoGridViewTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        grid->setCount(100);
        grid->layoutIfNeeded();
    }
    // Where the tile of `index` stands on screen, from the grid's top.
    double onScreen(std::size_t index) const { return grid->frameForTile(index).minY() - grid->contentOffset().y; }
    double pitch() const { return grid->tileSide() + ui::PhotoGridView::spacing; }

    std::shared_ptr<ui::PhotoGridView> grid = std::make_shared<ui::PhotoGridView>(cg::Rect{0, 0, 390, 600});
};

TEST_F(PhotoGridViewTest, PhotosAddedKeepTheRowInViewInPlaceUnlessTheGridShowsItsTop) {
    // At the top, the newest photos show there.
    grid->photosAdded(120, 20);
    EXPECT_EQ(grid->contentOffset().y, 0);
    EXPECT_EQ(grid->count(), 120u);
    EXPECT_EQ(grid->indicesInView().first, 0u);

    // Scrolled down: the row of the first photo in view stays where it was
    // on screen, wherever that photo now stands.
    struct Case {
        const char* label;
        std::size_t added, above;
    };
    for (const Case& c : {Case{"five rows above it", 20, 20}, Case{"five rows and three tiles", 23, 23},
                          Case{"all below it", 30, 0}}) {
        SCOPED_TRACE(c.label);
        grid->setCount(100);
        grid->setContentOffset({0, 10 * pitch() + 5});
        ASSERT_EQ(grid->indicesInView().first, 40u);
        const double before = onScreen(40);
        grid->photosAdded(100 + c.added, 40 + c.above);
        EXPECT_NEAR(onScreen(40 + c.above), before, 1e-9);
        EXPECT_TRUE(grid->tileAt(40 + c.above));
        EXPECT_EQ(grid->count(), 100 + c.added);
    }
}

TEST_F(PhotoGridViewTest, TheGridIsStillOnlyWithNoFingerOnItAndNoMoveForAMoment) {
    const auto window = std::make_shared<ui::Window>();
    window->addSubview(grid);
    window->makeKeyAndVisible();
    EXPECT_TRUE(grid->isStill());
    grid->setContentOffset({0, 100});
    EXPECT_FALSE(grid->isStill());
    harness.advance(ui::PhotoGridView::stillTime);
    EXPECT_TRUE(grid->isStill());

    // A finger resting on a tile, then dragging the grid and lifting.
    qmtest::TouchInjector finger(*window);
    finger.down({100, 300});
    harness.advance(1);
    EXPECT_FALSE(grid->isStill());
    for (const double y : {290, 270, 250}) finger.move({100, y});
    finger.up({100, 250});
    harness.advance(ui::PhotoGridView::stillTime / 2);
    EXPECT_FALSE(grid->isStill());
    harness.advance(5);
    EXPECT_TRUE(grid->isStill());
}

}  // namespace
