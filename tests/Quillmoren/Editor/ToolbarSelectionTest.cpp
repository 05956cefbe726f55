// Choosing tools: real taps on the bars' strips and the editor's opening
// path, what the bars tell their delegates and how their cells and
// sliders follow.
#include <gtest/gtest.h>

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "Quillmoren/Editor/SubtoolbarCell.h"
#include "Quillmoren/Editor/ToobarCell.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "tests/Quillmoren/Editor/ToolbarTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// One of the four slider bars, seen the same way whatever its kind.
struct SliderBar {
    // This name is passed to SCOPED_TRACE so a failure shows which bar it came from.
    std::string name;
    std::shared_ptr<GroupToolbar> bar;
    // The sliders are listed in item order, because the tests expect slider i to appear when item
    // i is chosen.
    std::vector<const ui::View*> sliders;
    // Each bar's setter assigns its own delegate, so one loop can set or clear it, using nullptr
    // to clear, for any kind of bar.
    std::function<void(const std::shared_ptr<SpyDelegate>&)> setDelegate;
    // This is the delegate method name that the spy's text is expected to start with.
    std::string didSelect;
};

SliderBar faceBar() {
    auto bar = FaceToolbar::make();
    return {"face",
            bar,
            {bar->headSlider.get(), bar->noseSlider.get(), bar->eyeSlider.get(), bar->neckSlider.get(),
             bar->lipsSlider.get()},
            [bar](const std::shared_ptr<SpyDelegate>& spy) { bar->delegate = spy; },
            "faceToolbarDidSelectItem"};
}

SliderBar bodyBar() {
    auto bar = BodyToolbar::make();
    return {"body",
            bar,
            {bar->tallSlider.get(), bar->slimSlider.get(), bar->headSlider.get(), bar->waistSlider.get(),
             bar->hipsSlider.get()},
            [bar](const std::shared_ptr<SpyDelegate>& spy) { bar->delegate = spy; },
            "bodyToolbarDidSelectItem"};
}

SliderBar adjustBar() {
    auto bar = AdjustToolbar::make();
    return {"adjust",
            bar,
            {bar->brightnessSlider.get(), bar->contrastSlider.get(), bar->saturationSlider.get(),
             bar->shadowsSlider.get(), bar->highlightsSlider.get()},
            [bar](const std::shared_ptr<SpyDelegate>& spy) { bar->delegate = spy; },
            "adjustToolbarDidSelectItem"};
}

SliderBar manualBar() {
    auto bar = ManualToolbar::make();
    return {"manual",
            bar,
            {bar->moveSlider.get(), bar->shrinkSlider.get(), bar->growSlider.get()},
            [bar](const std::shared_ptr<SpyDelegate>& spy) { bar->delegate = spy; },
            "manualToolbarDidSelectItem"};
}

// The index of the one visible slider, or -1 when none or several are.
int visibleSlider(const SliderBar& bar) {
    // The loop returns early once a second visible slider turns up. For example, if sliders 1 and
    // 3 are visible it returns -1, and if only 3 is visible it returns 3.
    int visible = -1;
    for (std::size_t i = 0; i < bar.sliders.size(); ++i) {
        if (bar.sliders[i]->isHidden()) continue;
        if (visible >= 0) return -1;
        visible = int(i);
    }
    return visible;
}

// "accent" or "white" for each visible cell's icon tint and title colour
// ("mixed" when they disagree or are neither).
std::vector<std::string> cellLooks(ui::CollectionView& strip) {
    const auto accent = ui::AssetCatalog::color("app_acColor");
    std::vector<std::string> looks;
    // Cells are looked up by position, so this assumes the visible cells are items 0 … n − 1,
    // which holds while the whole strip fits.
    for (std::size_t i = 0; i < strip.visibleCells().size(); ++i) {
        const auto cell = std::static_pointer_cast<BarCell>(strip.cellForItem({0, i}));
        const ui::Color tint = cell->imageView->tintColor();
        const auto title = cell->titleLabel->textColor();
        if (tint == *accent && title == accent) {
            looks.push_back("accent");
        } else if (tint == ui::Color::white() && title == ui::Color::white()) {
            looks.push_back("white");
        } else {
            looks.push_back("mixed");
        }
    }
    return looks;
}

// For example, oneAccentAt(2, 3) gives white, white, accent.
std::vector<std::string> oneAccentAt(std::size_t index, std::size_t count) {
    std::vector<std::string> looks(count, "white");
    looks[index] = "accent";
    return looks;
}

using ToolbarSelectionTest = ToolbarTest;

TEST_F(ToolbarSelectionTest, TheMainBarStoresTheTappedEntryAndAsksToOpenItsGroup) {
    auto bar = hosted<Toolbar>();
    bar->delegate = spy;
    const auto looks = [&] {
        // The tint and title colour of each visible cell are captured, so the looks before and
        // after a tap can be compared whole.
        std::vector<std::pair<ui::Color, std::optional<ui::Color>>> colours;
        for (const auto& cell : bar->collectionView->visibleCells()) {
            const auto& barCell = static_cast<const BarCell&>(*cell);
            colours.emplace_back(barCell.imageView->tintColor(), barCell.titleLabel->textColor());
        }
        return colours;
    };
    const auto before = looks();
    tapCell(*bar->collectionView, 2);
    EXPECT_EQ(bar->selectedItem, bar->items[2]);
    EXPECT_EQ(spy->texts(), (std::vector<std::string>{"openToolGroup(Body)"}));
    // The main bar's cells have no selected look.
    EXPECT_TRUE(bar->collectionView->cellForItem({0, 2})->isSelected());
    EXPECT_EQ(looks(), before);

    // Without a delegate, or once it is gone, a tap only records the entry.
    spy->clear();
    bar->delegate.reset();
    tapCell(*bar->collectionView, 1);
    EXPECT_EQ(bar->selectedItem, bar->items[1]);
    // This delegate is released right after being set; the test then checks only that the tap
    // still records the entry and that nothing reaches spy.
    auto gone = std::make_shared<SpyDelegate>();
    bar->delegate = gone;
    gone.reset();
    tapCell(*bar->collectionView, 3);
    EXPECT_EQ(bar->selectedItem, bar->items[3]);
    EXPECT_TRUE(spy->calls.empty());
}

TEST_F(ToolbarSelectionTest, SliderBarsShowTheChosenToolsSliderAndReportEverySelection) {
    for (const auto& make : {faceBar, bodyBar, adjustBar, manualBar}) {
        const SliderBar bar = make();
        SCOPED_TRACE(bar.name);
        auto& strip = *bar.bar->collectionView;
        const std::size_t count = bar.sliders.size();
        const std::string item0 = bar.bar->items[0]->title, last = bar.bar->items[count - 1]->title;
        spy->clear();
        // At this point no slider has been shown, so visibleSlider finds none.
        EXPECT_EQ(visibleSlider(bar), -1);  // all hidden when built

        // The editor's opening path, before the bar is laid out.
        bar.setDelegate(spy);
        open(*bar.bar);
        EXPECT_EQ(spy->texts(), (std::vector<std::string>{bar.didSelect + "(" + item0 + ")"}));
        EXPECT_EQ(visibleSlider(bar), 0);
        host(bar.bar);
        EXPECT_EQ(cellLooks(strip), oneAccentAt(0, count));

        // A tap on the last tool: the cells change before the delegate hears of it.
        spy->clear();
        std::vector<std::string> looksWhenTold;
        // Capturing the cell looks inside the delegate call shows the selected look was already
        // applied when the delegate was told.
        spy->onCall = [&](const Call&) { looksWhenTold = cellLooks(strip); };
        tapCell(strip, count - 1);
        EXPECT_EQ(spy->texts(), (std::vector<std::string>{bar.didSelect + "(" + last + ")"}));
        EXPECT_EQ(looksWhenTold, oneAccentAt(count - 1, count));
        EXPECT_EQ(visibleSlider(bar), int(count - 1));
        // The same tool again is reported again.
        tapCell(strip, count - 1);
        // Tapping an already selected tool is not filtered out, so it yields a second call.
        EXPECT_EQ(spy->calls.size(), 2u);
        EXPECT_EQ(spy->calls.back().text(), bar.didSelect + "(" + last + ")");
        // onCall holds references to this loop pass's locals, so it is cleared before they go out
        // of scope.
        spy->onCall = nullptr;

        // Without a delegate a tap still swaps the slider and sends nothing.
        spy->clear();
        bar.setDelegate(nullptr);
        tapCell(strip, 1);
        EXPECT_EQ(visibleSlider(bar), 1);
        EXPECT_TRUE(spy->calls.empty());

        // Closed with the last tool selected and reopened: its cell keeps the
        // accent until the opening path selects tool 0 again.
        tapCell(strip, count - 1);
        // Removing the bar and hosting it again leaves its selection untouched, so only open()
        // brings tool 0 back.
        bar.bar->removeFromSuperview();
        host(bar.bar);
        EXPECT_EQ(cellLooks(strip), oneAccentAt(count - 1, count));
        EXPECT_EQ(visibleSlider(bar), int(count - 1));
        bar.setDelegate(spy);
        open(*bar.bar);
        EXPECT_EQ(cellLooks(strip), oneAccentAt(0, count));
        EXPECT_EQ(visibleSlider(bar), 0);
        EXPECT_EQ(spy->texts(), (std::vector<std::string>{bar.didSelect + "(" + item0 + ")"}));
    }
}

TEST_F(ToolbarSelectionTest, TheRetouchBarShowsTheChosenPairAndMarksOneEntry) {
    auto bar = RetouchToolbar::make();
    bar->delegate = spy;
    open(*bar);
    host(bar);
    const auto shown = [&] {
        // This builds the names of the visible sliders, then "; " and the title of each selected
        // item. A string like "spot width, spot opacity; Spot Heal" therefore shows one pair and
        // one mark.
        std::string pairs;
        const std::pair<const char*, std::shared_ptr<SingleSlider>> sliders[] = {
            {"spot width", bar->spotSliderWidth},     {"spot opacity", bar->spotSliderOpacity},
            {"smooth width", bar->smoothSliderWidth}, {"smooth opacity", bar->smoothSliderOpacity},
            {"whiten width", bar->whitenSliderWidth}, {"whiten opacity", bar->whitenSliderOpacity}};
        for (const auto& [name, slider] : sliders)
            if (!slider->isHidden()) pairs += std::string(pairs.empty() ? "" : ", ") + name;
        for (const auto& item : bar->items)
            if (item->selected) pairs += "; " + item->title;
        return pairs;
    };
    EXPECT_EQ(shown(), "spot width, spot opacity; Spot Heal");
    tapCell(*bar->collectionView, 1);
    EXPECT_EQ(shown(), "smooth width, smooth opacity; Smooth");
    tapCell(*bar->collectionView, 2);
    // The second tap on Whiten is reported again, which gives the fourth call below.
    tapCell(*bar->collectionView, 2);
    EXPECT_EQ(shown(), "whiten width, whiten opacity; Whiten");
    EXPECT_EQ(spy->texts(),
              (std::vector<std::string>{
                  "retouchToolbarDidSelectItem(Spot Heal)", "retouchToolbarDidSelectItem(Smooth)",
                  "retouchToolbarDidSelectItem(Whiten)", "retouchToolbarDidSelectItem(Whiten)"}));
    EXPECT_EQ(cellLooks(*bar->collectionView), oneAccentAt(2, 3));

    // Without a delegate the pair and the mark still follow.
    bar->delegate.reset();
    tapCell(*bar->collectionView, 0);
    EXPECT_EQ(shown(), "spot width, spot opacity; Spot Heal");
    // The count is unchanged from the four calls above, so nothing was sent once the delegate was
    // reset.
    EXPECT_EQ(spy->calls.size(), 4u);
}

TEST_F(ToolbarSelectionTest, CancelAndApplyGoToTheDelegateWithTheBarAndNowhereWithoutOne) {
    auto face = hosted<FaceToolbar>();
    // The point (14, 14) is the middle of a 28-point button.
    const auto tap = [&](const ui::View& button) { finger->tap(inWindow(button, {14, 14})); };
    tap(*face->cancelButton);
    tap(*face->applyButton);
    auto retouch = hosted<RetouchToolbar>();
    tap(*retouch->cancelButton);
    tap(*retouch->applyButton);
    EXPECT_EQ(spy->texts(), (std::vector<std::string>{
                                "faceToolbarDidTapCancel(bar)", "faceToolbarDidTapApply(bar)",
                                "retouchToolbarDidTapCancel(bar)", "retouchToolbarDidTapApply(bar)"}));
    // Each call carries the bar that sent it, so the spy records face twice and then retouch
    // twice.
    EXPECT_EQ(spy->bars, (std::vector<std::shared_ptr<ui::View>>{face, face, retouch, retouch}));
    retouch->delegate.reset();
    tap(*retouch->applyButton);
    // With its delegate reset, the retouch bar's apply tap adds no call to the four.
    EXPECT_EQ(spy->calls.size(), 4u);
}

}  // namespace
}  // namespace qmtest
