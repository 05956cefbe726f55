// Where the bars put their strips, buttons, titles and sliders: the
// constraints and the solver together, on screens of the widths the
// program meets.
#include <gtest/gtest.h>

#include <functional>

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/Quillmoren/Editor/ToolbarTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// This pairs a bar with its strip, so bars of different types can go through one table and one set
// of helpers.
struct Built {
    std::shared_ptr<ui::View> bar;
    std::shared_ptr<ui::CollectionView> strip;
};

template <class Bar>
Built build() {
    auto bar = Bar::make();
    return {bar, bar->collectionView};
}

using Maker = std::function<Built()>;
// The order of this table matches the order of the expected columns in the screen table below.
const struct {
    const char* name;
    Maker make;
} bars[] = {{"main", build<Toolbar>},         {"face", build<FaceToolbar>},
            {"body", build<BodyToolbar>},     {"adjust", build<AdjustToolbar>},
            {"manual", build<ManualToolbar>}, {"retouch", build<RetouchToolbar>}};

class ToolbarLayoutTest : public ToolbarTest {
protected:
    // Cell 0's x in the window, and how far the strip scrolls.
    std::pair<double, double> firstCell(const Built& built) const {
        const ui::ScrollRange range = built.strip->horizontalRange();
        // A scroll extent of 0 means the cells fit and the strip cannot scroll.
        return {cellFrame(*built.strip, 0).minX(), range.max - range.min};
    }
};

TEST_F(ToolbarLayoutTest, EachStripsFirstCellLandsWhereItsScreenWidthPutsIt) {
    const struct {
        double width;
        // main, face, body, adjust, manual, retouch: cell 0's x, then the scroll extent
        std::pair<double, double> expected[6];
    } screens[] = {
        {320, {{0, 0}, {10, 13}, {10, 13}, {10, 58}, {66.5, 0}, {53, 0}}},
        {375, {{27.5, 0}, {31, 0}, {31, 0}, {10, 3}, {94, 0}, {80.5, 0}}},
        {390, {{35, 0}, {38.5, 0}, {38.5, 0}, {16, 0}, {101.5, 0}, {88, 0}}},
        {414, {{47, 0}, {50.5, 0}, {50.5, 0}, {28, 0}, {113.5, 0}, {100, 0}}},
    };
    for (const auto& screen : screens) {
        // The screen width is set before each bar is built and hosted.
        setScreen(screen.width);
        for (std::size_t i = 0; i < std::size(bars); ++i) {
            const Built built = bars[i].make();
            host(built.bar);
            EXPECT_EQ(firstCell(built), screen.expected[i]) << bars[i].name << " at " << screen.width;
        }
    }
}

TEST_F(ToolbarLayoutTest, GroupBarsCentreFromTheScreenTheMainBarFromItsStrip) {
    // A group bar 300 wide on a 390-point screen keeps the screen's inset.
    Built face = build<FaceToolbar>();
    host(face.bar, 300);
    // 38.5 is the same offset the face bar gets at full width on a 390-point screen, so the bar's
    // own 300-point width does not change it.
    EXPECT_EQ(cellFrame(*face.strip, 0).minX(), 38.5);
    // The main bar 375 wide on the same screen centres in its own width.
    Built main = build<Toolbar>();
    host(main.bar, 375);
    // 27.5 matches the 375-point screen row, so the main bar centres within its own width.
    EXPECT_EQ(cellFrame(*main.strip, 0).minX(), 27.5);
    // A screen too narrow for the retouch cells starts them 10 points in.
    setScreen(230);
    Built retouch = build<RetouchToolbar>();
    host(retouch.bar);
    // At 320 points the retouch cells start at 53; at 230 they no longer fit and fall back to the
    // 10-point inset.
    EXPECT_EQ(cellFrame(*retouch.strip, 0).minX(), 10);
}

TEST_F(ToolbarLayoutTest, TheAdjustStripOnANarrowScreenScrollsToTenPointsFromTheRightEdge) {
    setScreen(320);
    auto bar = hosted<AdjustToolbar>();
    // The strip's rectangle is taken in window coordinates, so the finger's y lands on the strip.
    const cg::Rect strip = bar->collectionView->convertTo(bar->collectionView->bounds(), nullptr);
    for (int i = 0; i < 3; ++i) {
        // Three flings of 300 points each, made of six 50-point moves a frame apart, are more than
        // enough to reach the end. Advancing 3 seconds after each lets the scroll settle.
        finger->down({300, strip.midY()});
        for (int step = 1; step <= 6; ++step) {
            harness.advance(1.0 / 60);
            finger->move({300.0 - 50 * step, strip.midY()});
        }
        finger->up();
        harness.advance(3);
    }
    // The strip ends with cell 4's right edge at 310 = 320 − 10, which leaves the 10-point inset
    // on the right as well.
    EXPECT_EQ(cellFrame(*bar->collectionView, 4).maxX(), 310);
    EXPECT_TRUE(spy->calls.empty());  // a drag of the strip selects nothing
}

TEST_F(ToolbarLayoutTest, CellsSitOneBelowTheLineInTheMainBarAndAtTheBottomOfGroupBars) {
    Built main = build<Toolbar>();
    host(main.bar);
    const auto cellIn = [](const Built& built) {
        // The cell frame is converted from the strip's coordinates into the bar's own.
        return built.strip->convertTo(built.strip->cellForItem({0, 0})->frame(), built.bar.get());
    };
    // The strip starts at y 8, so y 9 puts the main bar's cell one point below the strip's top
    // edge.
    EXPECT_EQ(cellIn(main), (cg::Rect{35, 9, 80, 50}));
    for (const auto& maker : {build<FaceToolbar>, build<AdjustToolbar>, build<RetouchToolbar>}) {
        const Built group = maker();
        host(group.bar);
        // From 90 to 139, the cells fill the group bar's strip, which is 49 high at y 90.
        EXPECT_EQ(cellIn(group).minY(), 90);
        EXPECT_EQ(cellIn(group).maxY(), 139);
    }
}

TEST_F(ToolbarLayoutTest, TheMainBarIsSixtyHighWithItsLineAndStrip) {
    auto bar = Toolbar::make();
    host(bar);
    // 784 = 844 − 60 puts the bar flush with the window's bottom. The 2-point line sits on top,
    // and the strip covers y 8 … 60.
    EXPECT_EQ(bar->frame(), (cg::Rect{0, 784, 390, 60}));
    EXPECT_EQ(bar->lineView->frame(), (cg::Rect{0, 0, 390, 2}));
    EXPECT_EQ(bar->collectionView->frame(), (cg::Rect{0, 8, 390, 52}));
}

TEST_F(ToolbarLayoutTest, GroupBarsPlaceTheirButtonsTitleStripAndSlidersAt390) {
    // These sliders fill the space from the title's bottom (y 36.5) to the strip's top (y 90),
    // which is 53.5 high, and from x 70 to 320.
    const cg::Rect between{70, 36.5, 250, 53.5};
    auto face = hosted<FaceToolbar>();
    auto body = hosted<BodyToolbar>();
    auto adjust = hosted<AdjustToolbar>();
    auto manual = hosted<ManualToolbar>();
    auto retouch = hosted<RetouchToolbar>();
    for (GroupToolbar* bar : std::initializer_list<GroupToolbar*>{face.get(), body.get(), adjust.get(),
                                                                  manual.get(), retouch.get()}) {
        SCOPED_TRACE(bar->titleLabel->text());
        // 681 = 844 − 163 keeps every group bar flush with the bottom of the window.
        EXPECT_EQ(bar->frame(), (cg::Rect{0, 681, 390, 163}));
        EXPECT_EQ(bar->cancelButton->frame(), (cg::Rect{24, 12, 28, 28}));
        // The buttons are 28 square, 24 in from each side: 390 − 24 − 28 = 338.
        EXPECT_EQ(bar->applyButton->frame(), (cg::Rect{338, 12, 28, 28}));
        EXPECT_EQ(bar->titleLabel->frame().midX(), 195);
        EXPECT_EQ(bar->titleLabel->frame().minY(), 17);
        EXPECT_EQ(bar->titleLabel->frame().maxY(), 36.5);
        EXPECT_EQ(bar->collectionView->frame(), (cg::Rect{0, 90, 390, 49}));
    }
    for (const ui::View* slider : std::initializer_list<const ui::View*>{
             face->headSlider.get(), face->noseSlider.get(), face->eyeSlider.get(), face->neckSlider.get(),
             face->lipsSlider.get(), body->tallSlider.get(), body->slimSlider.get(), body->headSlider.get(),
             adjust->brightnessSlider.get(), adjust->contrastSlider.get(), adjust->saturationSlider.get(),
             adjust->shadowsSlider.get(), adjust->highlightsSlider.get()})
        EXPECT_EQ(slider->frame(), between);
    EXPECT_EQ(body->waistSlider->frame(), (cg::Rect{70, 49, 250, 31}));
    EXPECT_EQ(body->hipsSlider->frame(), (cg::Rect{70, 49, 250, 31}));
    for (const auto& slider : {manual->moveSlider, manual->shrinkSlider, manual->growSlider})
        EXPECT_EQ(slider->frame(), (cg::Rect{63, 49, 264, 31}));

    // The retouch row: icons and sliders centred on y 65, width sliders to 179, opacity sliders to 374.
    EXPECT_EQ(retouch->layoutGuides().back()->layoutFrame(), (cg::Rect{0, 40, 390, 50}));
    EXPECT_EQ(retouch->imageViewWidth->frame(), (cg::Rect{16, 53, 24, 24}));
    EXPECT_EQ(retouch->imageViewOpacity->frame(), (cg::Rect{211, 53, 24, 24}));
    // Each width slider starts 10 points after its icon (40 + 10 = 50). Each opacity slider starts
    // 10 after its own icon (235 + 10) and ends 16 from the right: 390 − 16 = 374.
    for (const auto& slider :
         {retouch->spotSliderWidth, retouch->smoothSliderWidth, retouch->whitenSliderWidth})
        EXPECT_EQ(slider->frame(), (cg::Rect{50, 49.5, 129, 31}));
    for (const auto& slider :
         {retouch->spotSliderOpacity, retouch->smoothSliderOpacity, retouch->whitenSliderOpacity})
        EXPECT_EQ(slider->frame(), (cg::Rect{245, 49.5, 129, 31}));
}

}  // namespace
}  // namespace qmtest
