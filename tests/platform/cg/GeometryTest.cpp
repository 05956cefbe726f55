/*
 * Checks the value semantics of cg::Rect and cg::AffineTransform by building values directly and
 * comparing the results exactly or within a tolerance. Rect keeps the sizes it is given, but its
 * accessors and equality work on the standardised box. A distinct null rectangle spreads through
 * intersection and offsets and gives way to the other rectangle in a union. Transforms built by
 * chaining apply their most recent step to the point first, and the same composition rules carry
 * over to points, sizes and rectangles.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/cg/Geometry.h"

namespace {

using cg::AffineTransform;
using cg::Point;
using cg::Rect;

// The raw fields keep the sign. The accessors read the standardised box, which spans x 6..10 and y
// 14..20, and equality compares those boxes, so this rectangle equals Rect(6, 14, 4, 6).
TEST(Rect, NegativeSizesStandardiseInAccessorsButStayRaw) {
    const Rect r(10, 20, -4, -6);
    EXPECT_EQ(r.size.width, -4);
    EXPECT_EQ(r.origin.x, 10);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.minY(), 14);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 6);
    EXPECT_EQ(r, Rect(6, 14, 4, 6));
}

// Null is a separate state from the zero rectangle at the origin. It makes any intersection null,
// drops out of a union, contains no point and stays null when offset.
TEST(Rect, NullRectangle) {
    const Rect n = Rect::null();
    EXPECT_TRUE(n.isNull());
    EXPECT_TRUE(n.isEmpty());
    EXPECT_FALSE(Rect::zero().isNull());
    EXPECT_TRUE(n.intersection(Rect(0, 0, 1, 1)).isNull());
    EXPECT_EQ(n.unionWith(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    EXPECT_FALSE(n.contains(Point{0, 0}));
    EXPECT_TRUE(n.offsetBy(5, 5).isNull());
}

TEST(Rect, IntersectionsAndUnions) {
    struct Case {
        Rect a, b, expected;
        bool null;
    };
    // Overlapping squares meet in (5, 5, 5, 5). Disjoint ones give null. Squares that share only
    // the edge x = 10 give a zero-width rectangle that is not null. The negative-sized first
    // square standardises to (0, 0, 10, 10), which holds the second whole.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5), false},
        {Rect(0, 0, 10, 10), Rect(20, 0, 5, 5), Rect::null(), true},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), Rect(10, 0, 0, 5), false},  // a shared edge
        {Rect(10, 10, -10, -10), Rect(2, 3, 4, 4), Rect(2, 3, 4, 4), false},
    };
    for (const auto& c : cases) {
        const Rect i = c.a.intersection(c.b);
        EXPECT_EQ(i.isNull(), c.null);
        // An expected null is fully checked by the isNull comparison above, so rectangle equality
        // is tested only for non-null results.
        if (!c.null) {
            EXPECT_EQ(i, c.expected);
        }
    }
    // The union spans x from 0 to 6 and y from -2 to 1, so it is (0, -2, 6, 3).
    EXPECT_EQ(Rect(0, 0, 1, 1).unionWith(Rect(5, -2, 1, 1)), Rect(0, -2, 6, 3));
}

// Containment includes the min edges and excludes the max edges. A zero-width rectangle therefore
// contains nothing, not even its own origin.
TEST(Rect, ContainsIsHalfOpen) {
    const Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_TRUE(r.contains(Point{9.999, 19.999}));
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_FALSE(r.contains(Point{5, 20}));
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point{0, 0}));
}

TEST(Rect, InsetOffsetIntegral) {
    // Insetting takes dx and dy off each side: 10 - 2×2 = 6 wide and 10 - 2×3 = 4 high. An inset
    // of 6 leaves a width of -2, which becomes null, and negative insets grow the box. integral
    // floors the min edges and ceils the max edges, so x 0.5..2.7 becomes 0..3 and y 1.2..4.2
    // becomes 1..5.
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
    EXPECT_EQ(Rect(1, 1, 2, 2).offsetBy(-1, 3), Rect(0, 4, 2, 2));
    EXPECT_EQ(Rect(0.5, 1.2, 2.2, 3.0).integral(), Rect(0, 1, 3, 4));
}

TEST(AffineTransform, StepsApplyBeforeTheTransform) {
    // Translate then rotate a quarter turn: the rotation applies to the point first.
    const auto t = AffineTransform::makeTranslation(10, 0).rotatedBy(std::numbers::pi / 2);
    // (1, 0) rotates to (0, 1) and then translates to (10, 1).
    const Point p = cg::apply(t, Point{1, 0});
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);

    // The scale applies before the concatenated translation: (1, 1) scales to (2, 3) and then
    // moves to (3, 4). A size ignores the translation, so (2, 2) becomes (4, 6).
    const auto s = AffineTransform::makeScale(2, 3).concatenating(AffineTransform::makeTranslation(1, 1));
    EXPECT_EQ(cg::apply(s, Point{1, 1}), (Point{3, 4}));
    EXPECT_EQ(cg::apply(s, cg::Size{2, 2}), (cg::Size{4, 6}));
}

TEST(AffineTransform, InverseUndoesAndSingularStaysUnchanged) {
    const auto t = AffineTransform::makeRotation(0.3).translatedBy(5, -2).scaledBy(2, 0.5);
    // Applying the transform and then its inverse returns the point to within rounding.
    const Point p = cg::apply(t.inverted(), cg::apply(t, Point{3, 7}));
    EXPECT_NEAR(p.x, 3, 1e-12);
    EXPECT_NEAR(p.y, 7, 1e-12);
    const auto singular = AffineTransform::makeScale(0, 1);
    // A zero x scale has no inverse, so inverted() gives back the same transform unchanged.
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(AffineTransform, RectBoundingBoxOfATurnedBox) {
    // A 120-wide square turned 30° has a bounding width of 120 × (cos 30° + sin 30°) ≈ 163.923. It
    // stays centred because the square is centred on the origin.
    const auto t = AffineTransform::makeRotation(30 * std::numbers::pi / 180);
    const Rect r = cg::apply(t, Rect(-60, -60, 120, 120));
    EXPECT_NEAR(r.width(), 163.923, 1e-3);
    EXPECT_NEAR(r.midX(), 0, 1e-9);
}

}  // namespace
