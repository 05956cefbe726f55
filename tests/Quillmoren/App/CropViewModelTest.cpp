/*
 * Tests CropViewModel's list of crop formats, its selection and the notification it posts when the
 * format changes. The fixture's constructor registers for didChangeCropFormatNotification, passing
 * the model as the object, before any test selects. Each notification received appends whether it
 * came with the model as its object. selectAndCount checks that select posts nothing at once, then
 * runs the main queue until idle and counts what arrived in that turn.
 */
#include "Quillmoren/App/CropViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ns/NotificationCenter.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Screen.h"

namespace quillmoren {
namespace {

class CropViewModelTest : public qmtest::HarnessTest {
protected:
    CropViewModelTest() {
        // The shared int is the observer token. The lambda records `n.object == model`, so a
        // notification from any other object would show up as false in `posted`.
        ns::NotificationCenter::defaultCenter().addObserver(
            observer, didChangeCropFormatNotification, model,
            [this](const ns::Notification& n) { posted.push_back(n.object == model); });
    }

    // Selects, then lets the main queue turn; returns how many notifications
    // came in that turn.
    std::size_t selectAndCount(int index) {
        const std::size_t before = posted.size();
        model->select(index);
        // The post must be deferred to a later turn of the main queue; only runUntilIdle below may
        // deliver it.
        EXPECT_EQ(posted.size(), before) << "posted synchronously";
        harness.runUntilIdle();
        return posted.size() - before;
    }

    // The model is built with three null dependencies, since these tests touch only items,
    // selectedItem and select.
    std::shared_ptr<CropViewModel> model = std::make_shared<CropViewModel>(nullptr, nullptr, nullptr);
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<bool> posted;  // whether each came with the model as object
};

TEST_F(CropViewModelTest, HoldsTheTenFormatsInTheStripsOrderWithTheirTitlesIconsAndRatios) {
    struct Expected {
        CropType type;
        std::string title;
        std::optional<double> ratio;
    };
    const Expected expected[] = {
        {CropType::aspect_free, "Free", std::nullopt}, {CropType::aspect_1_1, "1:1", 1.0},
        {CropType::aspect_2_3, "2:3", 2.0 / 3},        {CropType::aspect_3_2, "3:2", 1.5},
        {CropType::aspect_3_4, "3:4", 0.75},          {CropType::aspect_4_3, "4:3", 4.0 / 3},
        {CropType::aspect_4_5, "4:5", 0.8},           {CropType::aspect_5_4, "5:4", 1.25},
        {CropType::aspect_phone, "Phone", 390.0 / 844}, {CropType::aspect_cover, "Cover", 2.6954177897574123},
    };
    ASSERT_EQ(model->items.size(), std::size(expected));
    for (std::size_t i = 0; i < model->items.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(model->items[i]->type, expected[i].type);
        EXPECT_EQ(model->items[i]->title, expected[i].title);
        EXPECT_NE(model->items[i]->image, nullptr);
        // Only "Free" has no ratio; every other format must yield one.
        EXPECT_EQ(ratio(expected[i].type).has_value(), expected[i].ratio.has_value());
        if (expected[i].ratio) {
            EXPECT_DOUBLE_EQ(*ratio(expected[i].type), *expected[i].ratio);
        }
    }
    // A new model starts with nothing selected.
    EXPECT_EQ(model->selectedItem, nullptr);

    // "Phone" follows the screen.
    ui::Screen::main().setBounds({0, 0, 400, 800});
    // "Phone" is the screen's width over its height: 400 / 800 = 0.5. The bounds are restored next
    // so that later tests see the default screen.
    EXPECT_DOUBLE_EQ(*ratio(CropType::aspect_phone), 0.5);
    ui::Screen::main().setBounds(ui::Screen::defaultBounds());
}

TEST_F(CropViewModelTest, PostsOnALaterTurnOnlyWhenTheSelectedTypeChanges) {
    // Going from nothing selected to "Free" does not count as a change of type, so it posts
    // nothing.
    EXPECT_EQ(selectAndCount(0), 0u);  // nothing was selected before
    EXPECT_EQ(model->selectedItem, model->items[0]);
    EXPECT_EQ(selectAndCount(0), 0u);  // the same format again
    EXPECT_EQ(selectAndCount(1), 1u);  // "Free" to "1:1"
    EXPECT_EQ(selectAndCount(1), 0u);
    EXPECT_EQ(selectAndCount(0), 1u);  // back to "Free"
    EXPECT_EQ(model->selectedItem, model->items[0]);
    // Two notifications in all, one per real change, each carrying the model as its object.
    EXPECT_EQ(posted, (std::vector<bool>{true, true}));
}

TEST_F(CropViewModelTest, AnIndexOutsideTheListStopsTheProgram) {
    // The threadsafe style re-runs the test binary for each death check instead of forking the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Valid indices are 0 to 9, so both 10 and -1 must abort.
    EXPECT_DEATH(model->select(10), "Fatal error: Index out of range");
    EXPECT_DEATH(model->select(-1), "Fatal error: Index out of range");
}

}  // namespace
}  // namespace quillmoren
