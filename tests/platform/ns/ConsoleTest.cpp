/*
 * Tests the console helpers: how describe writes doubles, how print joins and captures its items,
 * how fatalError stops the process, checkedMultiply's overflow check, and Semaphore's counting.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"
#include "platform/ns/Semaphore.h"
#include "platform/testing/Harness.h"

namespace {

TEST(DescribeDouble, WritesNumbersAsSwiftDoes) {
    // In these cases, whole numbers keep ".0" and fractions use the fewest digits that round-trip.
    // Exponent form starts below 1e-4 and at 1e16, and the exponent is written signed with at
    // least two digits.
    const std::pair<double, const char*> cases[] = {
        {2.0, "2.0"},         {0.5, "0.5"},       {1170.0, "1170.0"}, {-3.0, "-3.0"},
        {0.1, "0.1"},         {1.0 / 3.0, "0.3333333333333333"},      {0.0, "0.0"},
        {0.0001, "0.0001"},   {0.00001, "1e-05"}, {1e16, "1e+16"},    {123456789012345.0, "123456789012345.0"},
        {1.5e-7, "1.5e-07"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ns::describe(value), text) << value;
}

TEST(Console, PrintJoinsItemsWithOneBlankAndCapturesLines) {
    qmtest::Harness harness;
    ns::print("model.historyMode =", "local");
    ns::print("zoom", 2.0, 3, true);
    // Each print call is one captured line. The double is written as describe gives it (2.0) and
    // the bool as "true".
    EXPECT_EQ(harness.lines(), (std::vector<std::string>{"model.historyMode = local", "zoom 2.0 3 true"}));
}

TEST(FatalErrorDeathTest, PrintsFatalErrorAndTheMessage) {
    EXPECT_DEATH(ns::fatalError("no GPU"), "Fatal error: no GPU");
    EXPECT_DEATH(ns::fatalError(), "Fatal error");
}

TEST(FatalErrorDeathTest, CheckedMultiplicationStopsOnOverflow) {
    EXPECT_EQ(ns::checkedMultiply(3000, 16000), 48000000u);
    // SIZE_MAX / 2 times 3 is larger than SIZE_MAX, so the product cannot fit and the process dies
    // with the fatal-error prefix.
    EXPECT_DEATH(ns::checkedMultiply(SIZE_MAX / 2, 3), "Fatal error");
}

TEST(Semaphore, WaitBlocksUntilSignalled) {
    ns::Semaphore semaphore(1);
    // The count starts at 1, so this wait takes it to 0 and tryWait then fails without blocking.
    // The second wait blocks until the other thread signals, then uses up that signal, leaving 0.
    semaphore.wait();
    EXPECT_FALSE(semaphore.tryWait());
    std::thread signaller([&] { semaphore.signal(); });
    semaphore.wait();
    signaller.join();
    EXPECT_EQ(semaphore.value(), 0);
}

}  // namespace
