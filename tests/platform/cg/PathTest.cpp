/*
 * Checks cg::Path construction, its stored elements, its bounding box, its containment test,
 * transformed copies and stroked outlines. The builders take the end point before the control
 * points but store each element with its control points first and its end point last. Stroking
 * turns a path into an outline path whose box and containment show the effect of line width, caps,
 * joins and miter limit.
 */
#include <gtest/gtest.h>

#include "platform/cg/Path.h"

namespace {

using cg::AffineTransform;
using cg::LineCap;
using cg::LineJoin;
using cg::Path;
using cg::PathElementType;
using cg::Point;
using cg::Rect;

TEST(Path, EmptyPathHasNullBoundingBox) {
    Path path;
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(path.boundingBox().isNull());
    // Lines and curves need a current point.
    path.addLine({1, 1});
    path.addCurve({1, 1}, {2, 2}, {3, 3});
    path.closeSubpath();
    EXPECT_TRUE(path.isEmpty());
}

TEST(Path, BoundingBoxIncludesControlPoints) {
    Path path;
    path.move({0, 0});
    // The quad curve is given its end (10, 0) before its control (5, 20), and the cubic its end
    // (20, 0) before its two controls.
    path.addQuadCurve({10, 0}, {5, 20});
    path.addCurve({20, 0}, {12, -7}, {25, 3});
    // The box spans every point, controls included: x from 0 to 25 and y from -7 (a control) to 20
    // (a control), hence (0, -7, 25, 27).
    EXPECT_EQ(path.boundingBox(), Rect(0, -7, 25, 27));
    ASSERT_EQ(path.elements().size(), 3u);
    EXPECT_EQ(path.elements()[1].type, PathElementType::addQuadCurveToPoint);
    EXPECT_EQ(path.elements()[1].points[0], (Point{5, 20}));
    EXPECT_EQ(path.elements()[1].points[1], (Point{10, 0}));
    EXPECT_EQ(path.elements()[2].points[2], (Point{20, 0}));
    EXPECT_EQ(path.currentPoint(), (Point{20, 0}));
}

TEST(Path, RectAndEllipseAreClosedSubpaths) {
    Path path;
    // A rectangle adds a move, three lines and a close (5 elements), and an ellipse adds a move,
    // four curves and a close (6 elements).
    path.addRect(Rect(10, 20, -4, 6));  // standardised to (6, 20, 4, 6)
    path.addEllipse(Rect(0, 0, 20, 10));
    const auto& e = path.elements();
    ASSERT_EQ(e.size(), 5u + 6u);
    EXPECT_EQ(e[0].points[0], (Point{6, 20}));
    EXPECT_EQ(e[1].points[0], (Point{10, 20}));
    EXPECT_EQ(e[2].points[0], (Point{10, 26}));
    EXPECT_EQ(e[3].points[0], (Point{6, 26}));
    EXPECT_EQ(e[4].type, PathElementType::closeSubpath);
    // The ellipse starts at the middle of its right side, and its first curve ends at the middle
    // of its bottom edge (y = 10).
    EXPECT_EQ(e[5].points[0], (Point{20, 5}));
    EXPECT_EQ(e[6].points[2], (Point{10, 10}));
    EXPECT_EQ(e[10].type, PathElementType::closeSubpath);
    // Closing the ellipse leaves the current point at the start of its subpath.
    EXPECT_EQ(path.currentPoint(), (Point{20, 5}));
    EXPECT_TRUE(path.contains({10, 5}));
    // (0.5, 0.5) lies inside the ellipse's bounding rectangle but outside its curve, near the
    // corner.
    EXPECT_FALSE(path.contains({0.5, 0.5}));
}

TEST(Path, CopyWithTransformMovesEveryPoint) {
    Path path;
    path.move({1, 2});
    path.addCurve({7, 8}, {3, 4}, {5, 6});
    // The scale applies first, then the translation: (1, 2) scales to (2, -2) and moves to (12,
    // -2). The control (3, 4) lands at (16, -4) and the end (7, 8) at (24, -8).
    const Path moved = path.copy(AffineTransform::makeTranslation(10, 0).scaledBy(2, -1));
    ASSERT_EQ(moved.elements().size(), 2u);
    EXPECT_EQ(moved.elements()[0].points[0], (Point{12, -2}));
    EXPECT_EQ(moved.elements()[1].points[0], (Point{16, -4}));
    EXPECT_EQ(moved.elements()[1].points[2], (Point{24, -8}));
}

TEST(Path, StrokedCopyFollowsWidthAndCaps) {
    Path line;
    line.move({0, 0});
    line.addLine({10, 0});
    struct Case {
        LineCap cap;
        Rect bounds;
    };
    // A width of 4 reaches 2 on each side of the line. Butt caps stop at x = 0 and x = 10, while
    // square and round caps extend 2 further at each end.
    for (const Case& c : {Case{LineCap::butt, Rect(0, -2, 10, 4)}, Case{LineCap::square, Rect(-2, -2, 14, 4)},
                          Case{LineCap::round, Rect(-2, -2, 14, 4)}}) {
        const Rect box = line.copyStroking(4, c.cap, LineJoin::miter).boundingBox();
        EXPECT_NEAR(box.minX(), c.bounds.minX(), 1e-6) << static_cast<int>(c.cap);
        EXPECT_NEAR(box.maxX(), c.bounds.maxX(), 1e-6) << static_cast<int>(c.cap);
        EXPECT_NEAR(box.minY(), c.bounds.minY(), 1e-6) << static_cast<int>(c.cap);
        EXPECT_NEAR(box.maxY(), c.bounds.maxY(), 1e-6) << static_cast<int>(c.cap);
    }
    const Path round = line.copyStroking(4, LineCap::round, LineJoin::round);
    EXPECT_TRUE(round.contains({-1.5, 0}));
    // (-1.5, 1.8) is about 2.34 from the end point (0, 0), beyond the round cap's radius of 2 but
    // within the square cap's 2 × 2 reach.
    EXPECT_FALSE(round.contains({-1.5, 1.8}));  // outside the round end, inside a square one
    EXPECT_TRUE(line.copyStroking(4, LineCap::square, LineJoin::round).contains({-1.5, 1.8}));
}

// A join of two lines meeting at 60 degrees has a miter 2 line widths long:
// a limit above that keeps the miter's tip, one below bevels it.
TEST(Path, MiterLimitIsARatioToTheLineWidth) {
    // Both arms run about 20 long from the corner at (0, 0), symmetrically on either side of the y
    // axis.
    Path corner;
    corner.move({-10, 17.320508});
    corner.addLine({0, 0});
    corner.addLine({10, 17.320508});
    // At width 2 the outer edges meet (w/2) / sin 30° = 2 below the corner, so the point at y =
    // -1.9 is covered only while the miter is kept.
    const Point nearTip{0, -1.9};  // the tip lies 2 below the corner point
    EXPECT_TRUE(corner.copyStroking(2, LineCap::butt, LineJoin::miter, 2.2).contains(nearTip));
    EXPECT_FALSE(corner.copyStroking(2, LineCap::butt, LineJoin::miter, 1.8).contains(nearTip));
    EXPECT_FALSE(corner.copyStroking(2, LineCap::butt, LineJoin::bevel).contains(nearTip));
}

}  // namespace

namespace {

// The box of a stroked outline holds the whole stroke, round caps included;
// an empty path strokes to nothing, whose null box meets no rectangle.
TEST(Path, StrokedOutlineBoxCoversTheCaps) {
    Path curve;
    // The curve starts at (10, 10) and ends at (40, 10), with its controls at (20, 30) and (30,
    // -10).
    curve.move({10, 10});
    curve.addCurve({40, 10}, {20, 30}, {30, -10});
    const Rect box = curve.copyStroking(8, LineCap::round, LineJoin::round, 10).boundingBox();
    EXPECT_LE(box.minX(), 6.0);   // the start cap reaches 4 left of (10, 10)
    EXPECT_GE(box.maxX(), 44.0);  // the end cap 4 right of (40, 10)
    EXPECT_LT(box.minY(), 10 - 4.0);
    EXPECT_GT(box.maxY(), 10 + 4.0);

    // Stroking an empty path yields an empty path, whatever the width, cap, join or limit.
    const Path nothing = Path().copyStroking(8, LineCap::round, LineJoin::round, 10);
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_TRUE(nothing.boundingBox().isNull());
    EXPECT_TRUE(Rect(0, 0, 100, 100).intersection(nothing.boundingBox()).isNull());
    // A null box meets nothing, not even the infinite rectangle.
    EXPECT_FALSE(Rect::infinite().intersects(nothing.boundingBox()));
}

}  // namespace
