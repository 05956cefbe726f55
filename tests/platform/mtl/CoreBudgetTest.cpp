#include "platform/mtl/CoreBudget.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

using mtl::detail::CoreBudget;

TEST(CoreBudgetTest, PassesTakeTheCoresOthersLeaveFreeAndAtLeastOne) {
    struct Case {
        int allowed;
        double othersBusy, seconds;
        int threads;
    };
    for (const Case& c : {
             Case{6, 0, 0.5, 6},     // a quiet machine: every core
             Case{6, 1.2, 0.5, 4},   // others keep 2.4 cores busy
             Case{6, 1.4, 0.5, 3},   // 2.8 cores: rounded to 3
             Case{6, 9, 0.5, 1},     // more load than cores: one thread still
             Case{6, -0.1, 0.5, 6},  // clock skew between the two counts
             Case{6, 3, 0, 6},       // no time has passed: nothing known
             Case{1, 0.4, 0.5, 1},
         }) {
        SCOPED_TRACE(testing::Message() << c.allowed << " cores, others " << c.othersBusy << " s in " << c.seconds);
        EXPECT_EQ(CoreBudget::freeCores(c.allowed, c.othersBusy, c.seconds), c.threads);
    }
}

TEST(CoreBudgetTest, TheCountStaysWithinTheCoresThisProcessMayUse) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int allowed = CPU_COUNT(&set);
    for (int i = 0; i < 3; ++i) {
        const int threads = CoreBudget::shared().threads();
        EXPECT_GE(threads, 1);
        EXPECT_LE(threads, allowed);
    }
}

}  // namespace
