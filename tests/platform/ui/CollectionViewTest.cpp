#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"

namespace {

constexpr double frame = 1.0 / 60.0;

// What the cells and the delegate did, in order.
using Log = std::vector<std::string>;

class LoggingCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    Log* log = nullptr;
    int item = -1;
    bool setUp = false;
    int reuses = 0;

    void setup() override { setUp = true; }
    // Logs every assignment but those that leave a cell unselected.
    void setSelected(bool selected) override {
        const bool was = isSelected();
        ui::CollectionViewCell::setSelected(selected);
        if (log && (was || selected))
            log->push_back("cell " + std::to_string(item) + (selected ? " selected" : " deselected"));
    }
    void prepareForReuse() override {
        ui::CollectionViewCell::prepareForReuse();
        ++reuses;
        item = -1;
    }
};

class Strip : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    std::size_t count = 100;
    int cellsMade = 0, cellsHandedOut = 0;
    Log log;

    std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& view,
                                                          const ui::IndexPath& indexPath) override {
        auto cell = std::static_pointer_cast<LoggingCell>(view.dequeueReusableCell("Cell", indexPath));
        EXPECT_TRUE(cell->setUp);
        EXPECT_EQ(cell->item, -1) << "a reused cell skipped prepareForReuse";
        EXPECT_EQ(cell->frame(), view.collectionViewLayout()->frameForItem(indexPath.item, 80));
        if (!cell->log) ++cellsMade;
        ++cellsHandedOut;
        cell->log = &log;
        cell->item = int(indexPath.item);
        return cell;
    }
    void didSelectItemAt(ui::CollectionView&, const ui::IndexPath& indexPath) override {
        log.push_back("did select " + std::to_string(indexPath.item));
    }
};

// A strip 390 wide and 80 high at (0, 100) of a window: 100 items of
// 60 × 80, 16 apart, inset 16 on both sides.
class CollectionViewTest : public qmtest::HarnessTest {
protected:
    CollectionViewTest() {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setItemSize({60, 80});
        layout->setMinimumLineSpacing(16);
        collectionView = std::make_shared<ui::CollectionView>(cg::Rect{0, 100, 390, 80}, layout);
        collectionView->registerCell<LoggingCell>("Cell");
        collectionView->setContentInset({0, 16, 0, 16});
        collectionView->setDataSource(strip);
        collectionView->setDelegate(strip);
    }

    void show() {
        window->addSubview(collectionView);
        window->layoutIfNeeded();
    }

    double windowX(std::size_t item) const {
        return collectionView->collectionViewLayout()->frameForItem(item, 80).minX() -
               collectionView->contentOffset().x;
    }

    // A quick swipe from `from` to `to` across the strip, a frame per step,
    // then time for the glide to rest.
    void swipe(double from, double to) {
        finger.down({from, 140});
        for (int i = 1; i <= 6; ++i) {
            harness.advance(frame);
            finger.move({from + (to - from) * i / 6, 140});
        }
        finger.up();
        harness.advance(5);
    }

    std::shared_ptr<Strip> strip = std::make_shared<Strip>();
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 300});
    qmtest::TouchInjector finger{*window};
};

TEST_F(CollectionViewTest, LaysItemsOutInARowFromTheInsetAndReusesCellsToTheEnd) {
    show();
    EXPECT_EQ(windowX(0), 16);
    EXPECT_EQ(windowX(1), 92);
    EXPECT_EQ(collectionView->contentSize(), (cg::Size{7584, 80}));
    // The items meeting the bounds: 0 to 4 (item 5 starts at 16 + 380 = 396).
    EXPECT_EQ(collectionView->visibleCells().size(), 5u);
    const int madeAtFirst = strip->cellsMade;

    for (int i = 0; i < 40 && collectionView->contentOffset().x < 7584 + 16 - 390; ++i) swipe(380, 10);
    EXPECT_EQ(collectionView->contentOffset().x, 7584 + 16 - 390);
    EXPECT_EQ(windowX(99) + 60, 374);
    EXPECT_TRUE(collectionView->cellForItem({0, 99}));
    EXPECT_FALSE(collectionView->cellForItem({0, 0}));
    // Every item was shown on the way; only a few cells were ever made.
    EXPECT_GE(strip->cellsHandedOut, 100);
    EXPECT_LE(strip->cellsMade, madeAtFirst + 2);
    for (const auto& cell : collectionView->visibleCells())
        EXPECT_EQ(cell->superview(), collectionView.get());
}

TEST_F(CollectionViewTest, TheOffsetFollowsTheInsetUntilMovedAndStaysInRangeAfterChanges) {
    show();
    collectionView->setContentInset({0, 40, 0, 40});
    EXPECT_EQ(collectionView->contentOffset().x, -40);
    // Fewer items than the width: the range is its lower end alone.
    strip->count = 3;
    collectionView->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(collectionView->contentOffset().x, -40);
    collectionView->setContentOffset({50, 0});
    window->layoutIfNeeded();
    EXPECT_EQ(collectionView->contentOffset().x, 50);  // code may put it anywhere until something changes
    collectionView->setContentInset({0, 30, 0, 30});
    EXPECT_EQ(collectionView->contentOffset().x, -30);  // moved by code: no longer follows, but clamped
    strip->count = 100;
    collectionView->reloadData();
    window->layoutIfNeeded();
    collectionView->setContentOffset({7000, 0});
    collectionView->setFrame({0, 100, 200, 80});  // the bounds change: still in range
    window->layoutIfNeeded();
    EXPECT_EQ(collectionView->contentOffset().x, 7000);
    strip->count = 10;
    collectionView->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(collectionView->contentOffset().x, 10 * 60 + 9 * 16 + 30 - 200);
}

TEST_F(CollectionViewTest, ATapDeselectsTheOldCellSelectsTheNewOneThenTellsTheDelegate) {
    show();
    finger.tap({92 + 30, 140});
    finger.tap({16 + 30, 140});
    finger.tap({16 + 30, 140});  // the selected cell again
    EXPECT_EQ(strip->log, (Log{"cell 1 selected", "did select 1", "cell 1 deselected", "cell 0 selected",
                               "did select 0", "cell 0 deselected", "cell 0 selected", "did select 0"}));
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), (std::vector<ui::IndexPath>{{0, 0}}));

    // A touch that lifts over another cell, or between two, selects nothing.
    strip->log.clear();
    collectionView->setScrollEnabled(false);
    finger.down({16 + 30, 140});
    finger.move({16 + 36, 140});
    finger.up({92 + 30, 140});
    finger.tap({16 + 68, 140});
    EXPECT_TRUE(strip->log.empty());
}

TEST_F(CollectionViewTest, ATouchThatBecomesADragOfTheStripSelectsNothing) {
    show();
    finger.down({92 + 30, 140});
    harness.advance(frame);
    finger.move({92 + 10, 140});
    harness.advance(frame);
    finger.move({92 + 30, 140});  // back over the cell it came down on
    finger.up();
    EXPECT_TRUE(strip->log.empty());
    EXPECT_TRUE(collectionView->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, ASelectionInCodeCallsNothingAndReachesCellsMadeLaterAndAfterARemoval) {
    collectionView->selectItem(ui::IndexPath{0, 2}, true);  // nothing loaded, no layout yet
    EXPECT_TRUE(strip->log.empty());
    show();
    EXPECT_EQ(strip->log, (Log{"cell 2 selected"}));
    EXPECT_TRUE(collectionView->cellForItem({0, 2})->isSelected());
    EXPECT_FALSE(collectionView->cellForItem({0, 1})->isSelected());

    strip->log.clear();
    collectionView->selectItem(ui::IndexPath{0, 4}, false);
    EXPECT_EQ(strip->log, (Log{"cell 2 deselected", "cell 4 selected"}));

    // Out of the tree and back: the selection stays.
    collectionView->removeFromSuperview();
    show();
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), (std::vector<ui::IndexPath>{{0, 4}}));
    EXPECT_TRUE(collectionView->cellForItem({0, 4})->isSelected());
}

}  // namespace
