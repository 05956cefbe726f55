#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/ImageFiles/MemoryBudget.h"

namespace {

using ui::MemoryBudget;

// Light requests (a quarter of the budget or less) may fill it; heavy ones
// only while a quarter stays free, and never more than three quarters.
TEST(MemoryBudgetTest, HeavyRequestsLeaveAQuarterFreeAndNothingWaits) {
    MemoryBudget budget(100);
    EXPECT_EQ(budget.largestRequest(), 75u);
    EXPECT_FALSE(budget.tryTake(76)) << "more than a heavy request may ever take";
    auto heavy = budget.tryTake(60);
    ASSERT_TRUE(heavy);
    EXPECT_FALSE(budget.tryTake(26)) << "a second heavy one would leave less than a quarter";
    auto light = budget.tryTake(25);
    ASSERT_TRUE(light);
    EXPECT_FALSE(budget.tryTake(16)) << "a light one fits only in what is left";
    auto last = budget.tryTake(15);
    ASSERT_TRUE(last);
    EXPECT_EQ(budget.taken(), 100u);

    heavy.reset();
    EXPECT_EQ(budget.taken(), 40u);
    EXPECT_FALSE(budget.tryTake(36)) << "75 at most while others hold 40";
    EXPECT_TRUE(budget.tryTake(35));
    EXPECT_EQ(budget.mostTaken(), 100u);
}

TEST(MemoryBudgetTest, ListenersHearEachGiveBackAfterTheBytesAreFreeWhileTheyAreKept) {
    MemoryBudget budget(100);
    std::vector<std::uint64_t> takenWhenCalled;
    auto listening = budget.whenGivenBack([&] { takenWhenCalled.push_back(budget.taken()); });
    auto first = budget.tryTake(20), second = budget.tryTake(30);
    const std::uint64_t before = budget.givenBackCount();
    first.reset();
    EXPECT_EQ(takenWhenCalled, (std::vector<std::uint64_t>{30}));
    EXPECT_EQ(budget.givenBackCount(), before + 1);

    // A hold moved on gives back once, from where it went.
    std::optional<MemoryBudget::Hold> moved(std::move(*second));
    second.reset();
    EXPECT_EQ(takenWhenCalled.size(), 1u);
    listening.reset();
    moved.reset();
    EXPECT_EQ(budget.taken(), 0u);
    EXPECT_EQ(takenWhenCalled.size(), 1u) << "a dropped listener is not called";
}

}  // namespace
