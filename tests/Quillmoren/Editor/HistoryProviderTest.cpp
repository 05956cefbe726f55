#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Editor/HistoryProvider.h"
#include "platform/ui/Image.h"

namespace {

using quillmoren::HistoryProvider;

std::vector<std::shared_ptr<ui::Image>> makeImages(int count) {
    std::vector<std::shared_ptr<ui::Image>> images;
    for (int i = 0; i < count; ++i) images.push_back(ui::Image::makeWithoutBitmap({10, 10}));
    return images;
}

TEST(HistoryProviderTest, TheFirstAddSeedsEntryZero) {
    HistoryProvider provider;
    EXPECT_EQ(provider.currentIndex, -1);
    EXPECT_EQ(HistoryProvider::maxCacheSize, 20);
    auto image = ui::Image::makeWithoutBitmap({1, 1});
    provider.add(image);
    ASSERT_EQ(provider.history.size(), 1u);
    EXPECT_EQ(provider.history[0].image, image);
    EXPECT_EQ(provider.currentIndex, 0);
}

TEST(HistoryProviderTest, AddCutsTheRedoTailThenEvictsEntryOneWhenFull) {
    // Entries are numbered by the image they hold; N is the image added.
    const struct {
        int entries;
        int currentIndex;
        std::vector<int> after;  // -1 stands for the added image
    } cases[] = {
        // Full, at the last entry: entry 1 goes, entry 0 stays, still 20.
        {20, 19, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1}},
        // Full, undone to 5: the tail is cut first, so nothing is evicted.
        {20, 5, {0, 1, 2, 3, 4, 5, -1}},
        // Full, undone one step: 19 kept, room for the new one.
        {20, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, -1}},
        {20, 0, {0, -1}},
        // One short of full: nothing evicted.
        {19, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, -1}},
        {3, 1, {0, 1, -1}},
    };
    for (const auto& c : cases) {
        const auto images = makeImages(c.entries);
        HistoryProvider provider;
        for (const auto& image : images) provider.add(image);
        provider.currentIndex = c.currentIndex;
        auto added = ui::Image::makeWithoutBitmap({10, 10});
        provider.add(added);

        std::vector<std::shared_ptr<ui::Image>> expected;
        for (int n : c.after) expected.push_back(n < 0 ? added : images[static_cast<std::size_t>(n)]);
        std::vector<std::shared_ptr<ui::Image>> actual;
        for (const auto& memento : provider.history) actual.push_back(memento.image);
        EXPECT_EQ(actual, expected) << c.entries << " entries at " << c.currentIndex;
        EXPECT_EQ(provider.currentIndex, static_cast<std::int64_t>(expected.size()) - 1);
    }
}

TEST(HistoryProviderTest, ManyAddsNeverExceedTheBoundNorLoseEntryZero) {
    const auto images = makeImages(45);
    HistoryProvider provider;
    for (const auto& image : images) provider.add(image);
    ASSERT_EQ(provider.history.size(), 20u);
    EXPECT_EQ(provider.history.front().image, images.front());
    EXPECT_EQ(provider.history[1].image, images[26]);
    EXPECT_EQ(provider.history.back().image, images.back());
    EXPECT_EQ(provider.currentIndex, 19);
}

}  // namespace
