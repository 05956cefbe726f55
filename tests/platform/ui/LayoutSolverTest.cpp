#include "platform/ui/Layout/LayoutSolver.h"

#include <gtest/gtest.h>

namespace {

using Solver = ui::LayoutSolver;
using Relation = Solver::Relation;

TEST(LayoutSolverTest, NoNumberOfWeakerViolationsOutweighsAStrongerOne) {
    // One width held at 100 at level 0 against a thousand preferences for 0
    // at level 1: the stronger level wins whatever the count.
    Solver solver;
    const auto width = solver.makeVariable();
    solver.add({{{width, 1}}, -100}, Relation::greaterOrEqual, 0);
    for (int i = 0; i < 1000; ++i) solver.add({{{width, 1}}, 0}, Relation::lessOrEqual, 1);
    EXPECT_EQ(solver.value(width), 100);
    // Within a level, the violations add up: two against one.
    const auto x = solver.makeVariable();
    solver.add({{{x, 1}}, -10}, Relation::equal, 1);
    solver.add({{{x, 1}}, -20}, Relation::equal, 1);
    solver.add({{{x, 1}}, -20}, Relation::equal, 1);
    EXPECT_EQ(solver.value(x), 20);
}

TEST(LayoutSolverTest, ConstantsChangeAndConstraintsComeAndGoFromThePreviousSolution) {
    Solver solver;
    const auto left = solver.makeVariable(), width = solver.makeVariable(), right = solver.makeVariable();
    const auto start = solver.add({{{left, 1}}, -10}, Relation::equal, Solver::required);
    solver.add({{{right, 1}, {left, -1}, {width, -1}}, 0}, Relation::equal, Solver::required);
    solver.add({{{width, 1}}, -60}, Relation::greaterOrEqual, 0);
    solver.add({{{width, 1}}, -60}, Relation::lessOrEqual, 1);
    EXPECT_EQ(solver.value(right), 70);
    const auto end = solver.add({{{right, 1}}, -50}, Relation::equal, Solver::required);
    EXPECT_EQ(solver.value(width), 40);  // compressed: required beats level 0

    std::vector<Solver::ConstraintId> conflicts;
    EXPECT_FALSE(solver.add({{{right, 1}}, -90}, Relation::equal, Solver::required, &conflicts));
    EXPECT_EQ(conflicts, std::vector<Solver::ConstraintId>{*end});

    EXPECT_TRUE(solver.setConstant(*end, -90));
    EXPECT_EQ(solver.value(width), 80);
    EXPECT_TRUE(solver.setConstant(*start, -20));
    EXPECT_EQ(solver.value(width), 70);
    solver.remove(*end);
    EXPECT_EQ(solver.value(right), 80);

    // A constant that breaks a required equality with a redundant twin.
    const auto twin = solver.add({{{left, 1}}, -20}, Relation::equal, Solver::required);
    ASSERT_TRUE(twin);
    EXPECT_FALSE(solver.setConstant(*start, -30));
}

}  // namespace
