/*
 * Implements tolerant geometry checks for gtest. Each coordinate is compared on its own by
 * absolute difference. The near overloads build an assertion result whose failure message prints
 * both values and the tolerance, and expectNear reports that failure at the caller's source
 * location.
 */
#include "platform/testing/GeometryChecks.h"

#include <cmath>

namespace qmtest {
namespace {

bool close(double a, double b, double tolerance) {
    // Inclusive: a difference equal to the tolerance passes, so with the default of 1e-9, 1.0 and
    // 1.0000000005 are near; a NaN on either side never passes.
    return std::fabs(a - b) <= tolerance;
}

template <class Value>
::testing::AssertionResult verdict(bool near, const Value& actual, const Value& expected, double tolerance) {
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

}  // namespace

::testing::AssertionResult near(cg::Point actual, cg::Point expected, double tolerance) {
    return verdict(close(actual.x, expected.x, tolerance) && close(actual.y, expected.y, tolerance), actual,
                   expected, tolerance);
}

::testing::AssertionResult near(const cg::Rect& actual, const cg::Rect& expected, double tolerance) {
    return verdict(close(actual.origin.x, expected.origin.x, tolerance) &&
                       close(actual.origin.y, expected.origin.y, tolerance) &&
                       close(actual.size.width, expected.size.width, tolerance) &&
                       close(actual.size.height, expected.size.height, tolerance),
                   actual, expected, tolerance);
}

void expectNear(cg::Point actual, cg::Point expected, double tolerance, std::source_location where) {
    // Fails without stopping the test, at the file and line that the defaulted argument captured
    // at the call site.
    if (auto result = near(actual, expected, tolerance); !result)
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << result.message();
}

void expectNear(const cg::Rect& actual, const cg::Rect& expected, double tolerance,
                std::source_location where) {
    if (auto result = near(actual, expected, tolerance); !result)
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << result.message();
}

}  // namespace qmtest
