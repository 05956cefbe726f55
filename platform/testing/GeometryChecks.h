#pragma once

#include <gtest/gtest.h>

#include <source_location>

#include "platform/cg/Geometry.h"

// Comparisons of points and rectangles that allow for rounding, reported at
// the line of the test that calls them.
namespace qmtest {

inline constexpr double geometryTolerance = 1e-9;

// Whether each coordinate is within `tolerance` of the expected one.
::testing::AssertionResult near(cg::Point actual, cg::Point expected, double tolerance = geometryTolerance);
::testing::AssertionResult near(const cg::Rect& actual, const cg::Rect& expected,
                                double tolerance = geometryTolerance);

// Records a test failure where the values are not near.
void expectNear(cg::Point actual, cg::Point expected, double tolerance = geometryTolerance,
                std::source_location where = std::source_location::current());
void expectNear(const cg::Rect& actual, const cg::Rect& expected, double tolerance = geometryTolerance,
                std::source_location where = std::source_location::current());

}  // namespace qmtest
