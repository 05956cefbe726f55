// The bars of the tool groups the editor never opens: their top row, and
// what Cancel and Apply send.
#include <gtest/gtest.h>

#include <functional>

#include "Quillmoren/Editor/BackgroundToolbar.h"
#include "Quillmoren/Editor/FiltersToolbar.h"
#include "Quillmoren/Editor/FormsToolbar.h"
#include "Quillmoren/Editor/TextToolbar.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/Quillmoren/Editor/ToolbarTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// Records the operations of the four placeholder bars' delegates.
class PlaceholderSpy : public FiltersToolbarDelegate,
                       public FormsToolbarDelegate,
                       public BackgroundToolbarDelegate,
                       public TextToolbarDelegate {
public:
    // Entry i of calls and entry i of bars describe the same call, so a test can check both the
    // order of the operations and which bar sent each one.
    std::vector<std::string> calls;
    std::vector<const ui::View*> bars;

    // Each override records only its own name, so a bar that calls the wrong delegate method shows
    // up as the wrong text in calls.
    void filtersToolbarDidTapCancel(const std::shared_ptr<FiltersToolbar>& bar) override { record("filtersToolbarDidTapCancel", bar.get()); }
    void filtersToolbarDidTapApply(const std::shared_ptr<FiltersToolbar>& bar) override { record("filtersToolbarDidTapApply", bar.get()); }
    void formsToolbarDidTapCancel(const std::shared_ptr<FormsToolbar>& bar) override { record("formsToolbarDidTapCancel", bar.get()); }
    void formsToolbarDidTapApply(const std::shared_ptr<FormsToolbar>& bar) override { record("formsToolbarDidTapApply", bar.get()); }
    void backgroundToolbarDidTapCancel(const std::shared_ptr<BackgroundToolbar>& bar) override { record("backgroundToolbarDidTapCancel", bar.get()); }
    void backgroundToolbarDidTapApply(const std::shared_ptr<BackgroundToolbar>& bar) override { record("backgroundToolbarDidTapApply", bar.get()); }
    void textToolbarDidTapCancel(const std::shared_ptr<TextToolbar>& bar) override { record("textToolbarDidTapCancel", bar.get()); }
    void textToolbarDidTapApply(const std::shared_ptr<TextToolbar>& bar) override { record("textToolbarDidTapApply", bar.get()); }

private:
    // Pushes to both vectors together so they stay the same length and aligned.
    void record(const char* operation, const ui::View* bar) {
        calls.push_back(operation);
        bars.push_back(bar);
    }
};

// One bar, made with or without the spy as its delegate.
struct Made {
    // Held as TitledToolbar so the tests reach titleLabel, cancelButton and applyButton the same
    // way for all four bar types.
    std::shared_ptr<TitledToolbar> bar;
};
// The delegate is assigned only when a spy is given; with nullptr the bar's delegate is left as
// Bar::make() set it.
template <class Bar>
Made make(const std::shared_ptr<PlaceholderSpy>& spy) {
    auto bar = Bar::make();
    if (spy) bar->delegate = spy;
    return {bar};
}

// One row per bar: the text its title label must show and the two operation names the spy should
// record, Cancel first and Apply second. make is a function so each test builds fresh bars.
const struct {
    const char* title;
    std::function<Made(const std::shared_ptr<PlaceholderSpy>&)> make;
    const char* cancel;
    const char* apply;
} placeholders[] = {
    {"FILTERS", make<FiltersToolbar>, "filtersToolbarDidTapCancel", "filtersToolbarDidTapApply"},
    {"FORMS", make<FormsToolbar>, "formsToolbarDidTapCancel", "formsToolbarDidTapApply"},
    {"BACKGROUND", make<BackgroundToolbar>, "backgroundToolbarDidTapCancel", "backgroundToolbarDidTapApply"},
    {"TEXT", make<TextToolbar>, "textToolbarDidTapCancel", "textToolbarDidTapApply"},
};

using PlaceholderToolbarTest = ToolbarTest;

TEST_F(PlaceholderToolbarTest, EachBarIsTheTopRowAloneOnScreensOfEveryWidth) {
    for (const double width : {320.0, 390.0, 414.0}) {
        setScreen(width);
        for (const auto& placeholder : placeholders) {
            const auto bar = placeholder.make(nullptr).bar;
            // The intrinsic size follows the screen: at width 390 it is {390, 163}.
            EXPECT_EQ(bar->intrinsicContentSize(), (cg::Size{width, 163}));
            host(bar);
            const std::string where = std::string(placeholder.title) + " at " + std::to_string(int(width));
            // Hosted, the bar sits on the bottom of an 844-point-high screen: at width 390 the
            // frame is {0, 681, 390, 163}, since 844 − 163 = 681.
            EXPECT_EQ(bar->frame(), (cg::Rect{0, 844 - 163, width, 163})) << where;
            EXPECT_EQ(bar->subviews().size(), 3u) << where;
            EXPECT_EQ(bar->titleLabel->text(), placeholder.title);
            EXPECT_EQ(bar->cancelButton->frame(), (cg::Rect{24, 12, 28, 28})) << where;
            // The apply button mirrors the cancel button's 24-point inset: at width 390 its x is
            // 390 − 24 − 28 = 338.
            EXPECT_EQ(bar->applyButton->frame(), (cg::Rect{width - 24 - 28, 12, 28, 28})) << where;
            EXPECT_EQ(bar->titleLabel->frame().minY(), 17) << where;
            // Centred within floating-point tolerance: at width 390 the label's midX must be 195.
            EXPECT_NEAR(bar->titleLabel->frame().midX(), width / 2, 1e-9) << where;
            EXPECT_EQ(bar->backgroundColor(), ui::AssetCatalog::color("app_fgColor"));
            EXPECT_EQ(bar->cancelButton->buttonType(), ui::Button::ButtonType::system);
            EXPECT_EQ(bar->cancelButton->image(ui::ControlState::normal), ui::AssetCatalog::image("cancel-button"));
            EXPECT_EQ(bar->applyButton->image(ui::ControlState::normal), ui::AssetCatalog::image("apply-button"));
        }
    }
}

// Cancel then Apply must give exactly two calls in that order, and both must carry this same bar.
TEST_F(PlaceholderToolbarTest, CancelAndApplySendTheirOperationOnceWithTheBarWhenADelegateIsSet) {
    for (const auto& placeholder : placeholders) {
        auto spy = std::make_shared<PlaceholderSpy>();
        const auto bar = placeholder.make(spy).bar;
        host(bar);
        finger->tap(*bar->cancelButton);
        finger->tap(*bar->applyButton);
        EXPECT_EQ(spy->calls, (std::vector<std::string>{placeholder.cancel, placeholder.apply}));
        EXPECT_EQ(spy->bars, (std::vector<const ui::View*>{bar.get(), bar.get()}));

        // Without a delegate (or once it is gone) a tap sends nothing and breaks nothing.
        const auto alone = placeholder.make(nullptr).bar;
        // This bar has no spy and these taps have no expectation: the test only checks that they
        // complete.
        host(alone);
        finger->tap(*alone->cancelButton);
        finger->tap(*alone->applyButton);
        // Drops the test's reference to the spy before tapping the first bar again; again nothing
        // is asserted beyond the tap completing.
        spy.reset();
        host(bar);
        finger->tap(*bar->applyButton);
    }
}

TEST_F(PlaceholderToolbarTest, Snapshot) {
    setScreen(390, 3);
    const auto bar = FiltersToolbar::make();
    host(bar);
    // At scale 3 a 390 × 163 bar gives a 1170 × 489 image.
    const QImage image = qmtest::snapshot(*bar);
    // Only checks that writeSnapshot returns a non-empty result.
    EXPECT_FALSE(qmtest::writeSnapshot(image, "placeholder-bar-filters").empty());
    EXPECT_EQ(image.size(), QSize(390 * 3, 163 * 3));
}

}  // namespace
}  // namespace qmtest
