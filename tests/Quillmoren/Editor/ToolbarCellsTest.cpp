// The bars' cells and the assets behind them: reused cells, missing
// pictures and colours, and what the bars keep between selections.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <set>

#include "Quillmoren/Editor/SingleSlider.h"
#include "Quillmoren/Editor/SubtoolbarCell.h"
#include "Quillmoren/Editor/ToobarCell.h"
#include "platform/ns/Bundle.h"
#include "platform/ns/Coder.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/Quillmoren/Editor/BundleWithout.h"
#include "tests/Quillmoren/Editor/ToolbarTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// A strip of 12 tools of 61 × 49, every third without an icon.
class TwelveTools : public ui::CollectionViewDataSource {
public:
    ToolbarItems items;
    // This counts every call to cellForItemAt, including repeat requests for items that scroll
    // back into view.
    int handedOut = 0;
    TwelveTools() {
        const char* icons[] = {"face-head", "face-nose",       "body-tall",
                               "body-slim", "adjust-contrast", "manual-grow"};
        for (int i = 0; i < 12; ++i) {
            // Items 2, 5, 8 and 11 get no image. The other items cycle through the six icon names
            // by i % 6.
            const auto image = i % 3 == 2 ? nullptr : ui::AssetCatalog::image(icons[i % 6]);
            items.push_back(
                std::make_shared<ToolbarItem>(ToolType::head, "Tool " + std::to_string(i), image));
        }
    }
    // There is only one section, so the section argument is ignored and all 12 items are reported.
    std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t) override { return items.size(); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& view,
                                                          const ui::IndexPath& indexPath) override {
        ++handedOut;
        return BarCell::dequeue(view, indexPath, *items[indexPath.item]);
    }
};

using ToolbarCellsTest = ToolbarTest;

TEST_F(ToolbarCellsTest, AReusedCellShowsOnlyItsNewItemsIconAndTitle) {
    auto tools = std::make_shared<TwelveTools>();
    auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
    flow->setItemSize({61, 49});
    // With 61-point items and 2-point spacing, each item takes 63 points, and the 200-point strip
    // shows only a few at once.
    flow->setMinimumLineSpacing(2);
    auto strip = std::make_shared<ui::CollectionView>(cg::Rect{0, 700, 200, 49}, flow);
    strip->registerCell<SubtoolbarCell>(BarCell::reuseIdentifier);
    strip->setDataSource(tools);
    auto window = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 844});
    window->addSubview(strip);
    std::set<const ui::CollectionViewCell*> cells;
    // Each check scrolls and lays out the strip, then compares every item that currently has a
    // cell; items scrolled out of view have no cell and are skipped. It also records cell
    // addresses so distinct cells can be counted.
    const auto check = [&](double offset) {
        strip->setContentOffset({offset, 0});
        window->layoutIfNeeded();
        for (std::size_t i = 0; i < tools->items.size(); ++i) {
            const auto cell = std::static_pointer_cast<SubtoolbarCell>(strip->cellForItem({0, i}));
            if (!cell) continue;
            cells.insert(cell.get());
            EXPECT_EQ(cell->imageView->image(), tools->items[i]->image) << i << " at " << offset;
            EXPECT_EQ(cell->titleLabel->text(), tools->items[i]->title) << i << " at " << offset;
        }
    };
    // Along the strip and back.
    const double end = 12 * 63 - 2 - 200;
    // The content is 12 × 63 − 2 = 754 wide, so the last offset is 554. The forward run stops at
    // 550, and the backward run goes from 554 down to 4.
    for (double offset = 0; offset <= end; offset += 25) check(offset);
    for (double offset = end; offset >= 0; offset -= 25) check(offset);
    // More than 12 hand-outs means items were dequeued again when scrolled back.
    EXPECT_GT(tools->handedOut, 12);
    EXPECT_LE(cells.size(), 5u);  // a few cells, handed out again and again

    // Reuse alone clears the icon and the title.
    const auto cell = std::static_pointer_cast<BarCell>(strip->visibleCells().front());
    // prepareForReuse is called directly, without a scroll, so only that method can have cleared
    // the cell.
    cell->prepareForReuse();
    EXPECT_EQ(cell->imageView->image(), nullptr);
    EXPECT_EQ(cell->titleLabel->text(), "");
}

TEST_F(ToolbarCellsTest, AMissingIconLeavesTheCellEmptyAndItsTitleShowingQuietly) {
    // While noEye exists, the face bar's eye icon cannot be loaded, so item 2 is built without a
    // picture.
    const BundleWithout noEye("face-eye.svg");
    auto bar = hosted<FaceToolbar>();
    EXPECT_EQ(bar->items[2]->image, nullptr);
    const auto eye = std::static_pointer_cast<BarCell>(bar->collectionView->cellForItem({0, 2}));
    EXPECT_EQ(eye->imageView->image(), nullptr);
    // With no image, the image view takes no space, and the title is still laid out with a
    // positive width.
    EXPECT_EQ(eye->imageView->frame().size, (cg::Size{0, 0}));
    EXPECT_EQ(eye->titleLabel->text(), "Eye");
    EXPECT_GT(eye->titleLabel->frame().width(), 0);
    tapCell(*bar->collectionView, 2);
    EXPECT_EQ(spy->texts(), (std::vector<std::string>{"faceToolbarDidSelectItem(Eye)"}));
    // No logged lines from the harness means the missing icon caused no warning.
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(ToolbarCellsTest, WithoutTheAccentColourSelectionStillWorks) {
    // Here the second argument keeps the accent colour out of the asset catalog instead of a file.
    const BundleWithout noAccent("", "app_acColor");
    auto bar = hosted<BodyToolbar>();
    open(*bar);
    tapCell(*bar->collectionView, 3);
    EXPECT_FALSE(bar->waistSlider->isHidden());
    const auto waist = std::static_pointer_cast<BarCell>(bar->collectionView->cellForItem({0, 3}));
    EXPECT_TRUE(waist->isSelected());
    // Without the accent colour, a selected cell's title colour is left unset rather than given a
    // substitute.
    EXPECT_EQ(waist->titleLabel->textColor(), std::nullopt);  // the platform's default
    EXPECT_EQ(spy->texts().back(), "bodyToolbarDidSelectItem(Waist)");
}

TEST_F(ToolbarCellsTest, RetouchSliderValuesLastAcrossToolChanges) {
    auto bar = hosted<RetouchToolbar>();
    open(*bar);
    tapCell(*bar->collectionView, 1);
    // The smooth width slider starts at its maximum of 100, so its thumb sits at the right end.
    const cg::Rect thumb = bar->smoothSliderWidth->thumbRect();  // at 100, the right end
    const cg::Point start = inWindow(*bar->smoothSliderWidth, {thumb.midX(), thumb.midY()});
    // 60 lies half way along the 20 … 100 range.
    const double travel = bar->smoothSliderWidth->bounds().width() - 28;
    finger->drag(start, {start.x - travel / 2, start.y});
    EXPECT_EQ(bar->smoothSliderWidth->value(), 60);
    tapCell(*bar->collectionView, 2);
    // Switching to Whiten and back must not reset the Smooth width slider.
    tapCell(*bar->collectionView, 1);
    EXPECT_FALSE(bar->smoothSliderWidth->isHidden());
    EXPECT_EQ(bar->smoothSliderWidth->value(), 60);
    // The thumb's centre is the 14-point inset plus the value's share of the travel: 14 + travel ×
    // (60 − 20) / 80.
    EXPECT_EQ(bar->smoothSliderWidth->thumbRect().midX(), 14 + travel / 2);
}

TEST_F(ToolbarCellsTest, BarsAndCellsCannotBeBuiltFromAnArchive) {
    // The threadsafe style runs each death test in a freshly started copy of the test binary,
    // which avoids forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ns::Coder coder;
    // EXPECT_DEATH matches this as a regular expression, so the parentheses are escaped.
    const char* message = "Fatal error: init\\(coder:\\) has not been implemented";
    EXPECT_DEATH(Toolbar{coder}, message);
    EXPECT_DEATH(FaceToolbar{coder}, message);
    EXPECT_DEATH(BodyToolbar{coder}, message);
    EXPECT_DEATH(AdjustToolbar{coder}, message);
    EXPECT_DEATH(ManualToolbar{coder}, message);
    EXPECT_DEATH(RetouchToolbar{coder}, message);
    EXPECT_DEATH(ToobarCell{coder}, message);
    EXPECT_DEATH(SubtoolbarCell{coder}, message);
}

}  // namespace
}  // namespace qmtest
