/*
 * Checks the pixels of a QImage against an expected colour and returns gtest assertion results
 * whose messages name the region, the count and the first differing pixel. Colours compare channel
 * by channel as pixelColor reports them, each within a tolerance. pixelIs is a one-pixel regionIs;
 * regionHas counts matches against a share; pixelsOf turns a rectangle in points into the pixels
 * that cover it.
 */
#include "platform/testing/SnapshotPixels.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace qmtest {
namespace {

// All four channels, alpha included, must each be within the tolerance; a single channel off by
// tolerance + 1 fails the pixel.
bool near(const QColor& actual, const QColor& expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

std::string name(const QColor& colour) {
    return colour.name(QColor::HexArgb).toStdString();
}

std::string describe(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) +
           " × " + std::to_string(r.height()) + ")";
}

}  // namespace

// Without a colour every channel stays 0, giving black. Alpha is read but dropped, so
// half-transparent red compares as opaque red.
QColor opaqueColour(const std::optional<ui::Color>& colour) {
    double r = 0, g = 0, b = 0, a = 0;
    if (colour) colour->getRed(r, g, b, a);
    return QColor::fromRgbF(float(r), float(g), float(b));
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const QColor& expected, int tolerance) {
    return regionIs(image, QRect(x, y, 1, 1), expected, tolerance);
}

::testing::AssertionResult regionIs(const QImage& image, const QRect& region, const QColor& expected,
                                    int tolerance) {
    // The region must be non-empty and wholly inside the image; touching its edges is allowed.
    if (region.isEmpty() || !image.rect().contains(region))
        return ::testing::AssertionFailure()
               << "region " << describe(region) << " is not inside the image " << describe(image.rect());
    // off counts the failing pixels; first is set only at the first failure, scanning row by row
    // from the top left.
    int off = 0;
    QPoint first;
    // QRect's bottom() and right() are inclusive: QRect(2, 3, 4, 1) covers x 2 to 5 on row 3.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (near(image.pixelColor(x, y), expected, tolerance)) continue;
            if (off++ == 0) first = {x, y};
        }
    }
    if (off == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << off << " of " << region.width() * region.height() << " pixels of " << describe(region)
           << " are not " << name(expected) << "; at (" << first.x() << ", " << first.y() << ") "
           << name(image.pixelColor(first));
}

::testing::AssertionResult regionHas(const QImage& image, const QRect& region, const QColor& expected,
                                     double share, int tolerance) {
    if (region.isEmpty() || !image.rect().contains(region))
        return ::testing::AssertionFailure()
               << "region " << describe(region) << " is not inside the image " << describe(image.rect());
    int matching = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            matching += near(image.pixelColor(x, y), expected, tolerance);
    const int total = region.width() * region.height();
    // The comparison is done in double: a share of 0.5 over 9 pixels needs 5, since 4.5 is not met
    // by 4.
    if (matching >= share * total) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "only " << matching << " of " << total << " pixels of " << describe(region) << " are "
           << name(expected) << ", fewer than " << share * 100 << "%";
}

QRect pixelsOf(const cg::Rect& points, double scale) {
    // The minimum edges are floored and the maximum edges ceiled, so partly covered pixels count:
    // x 0.4 to 1.6 at scale 2 spans 0.8 to 3.2, giving x 0 with width 4.
    const int x0 = static_cast<int>(std::floor(points.minX() * scale));
    const int y0 = static_cast<int>(std::floor(points.minY() * scale));
    const int x1 = static_cast<int>(std::ceil(points.maxX() * scale));
    const int y1 = static_cast<int>(std::ceil(points.maxY() * scale));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace qmtest
