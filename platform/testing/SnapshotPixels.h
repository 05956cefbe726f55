#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <optional>

#include "platform/cg/Geometry.h"
#include "platform/ui/Color.h"

// Facts about the pixels of a snapshot, for tests that check what was painted
// where: "this pixel is red", "this region is teal", "most of this ring is
// white". Colours compare channel by channel, straight (not premultiplied),
// each within a tolerance that absorbs rounding and the edges of
// anti-aliasing. Use them as EXPECT_TRUE(qmtest::regionIs(...)): a failure
// names the pixel and both colours.
namespace qmtest {

// How far each channel (0–255) may stray unless a test says otherwise.
inline constexpr int colourTolerance = 3;

// Whether pixel (x, y) is `expected`.
::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const QColor& expected,
                                   int tolerance = colourTolerance);

// Whether every pixel of `region` (clipped to nothing: a region that is not
// wholly inside the image fails) is `expected`.
::testing::AssertionResult regionIs(const QImage& image, const QRect& region, const QColor& expected,
                                    int tolerance = colourTolerance);

// Whether at least `share` (0–1) of the pixels of `region` are `expected`:
// for thin strokes and shapes whose edges are anti-aliased.
::testing::AssertionResult regionHas(const QImage& image, const QRect& region, const QColor& expected,
                                     double share, int tolerance = colourTolerance);

// The pixels of a snapshot at `scale` that a rectangle in points covers.
QRect pixelsOf(const cg::Rect& points, double scale);

// A colour as a snapshot shows it, opaque; black when there is none.
QColor opaqueColour(const std::optional<ui::Color>& colour);

}  // namespace qmtest
