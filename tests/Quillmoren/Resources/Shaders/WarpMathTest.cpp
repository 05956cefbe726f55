// The warp maps on their own: where each pixel samples, checked over whole
// images at the ends of the slider ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Quillmoren/Resources/Shaders/BulgeWarp.h"
#include "Quillmoren/Resources/Shaders/RegionWarp.h"
#include "Quillmoren/Resources/Shaders/StretchWarp.h"

namespace {

using qmshaders::warp::BoxWarp;
using qmshaders::warp::LipsWarp;
using qmshaders::warp::RadialWarp;
using qmshaders::warp::Stretch;

using Map = std::function<void(float, float, float&, float&)>;

struct Displacement {
    float dx, dy;
};

Displacement displacementAt(const Map& map, float x, float y) {
    float sx = x, sy = y;
    map(x, y, sx, sy);
    return {sx - x, sy - y};
}

// The smallest Jacobian determinant of the map over the image, by central
// differences on a half-pixel grid: positive means the image never folds.
double smallestJacobian(const Map& map, int width, int height) {
    double smallest = 1e9;
    const float h = 0.25f;
    for (float y = 0.5f; y < static_cast<float>(height); y += 0.5f) {
        for (float x = 0.5f; x < static_cast<float>(width); x += 0.5f) {
            float ax, ay, bx, by, cx, cy, dx, dy;
            ax = bx = x + h, ay = by = y;
            map(x + h, y, ax, ay);
            cx = x - h, cy = y;
            map(x - h, y, cx, cy);
            bx = x, by = y + h;
            map(x, y + h, bx, by);
            dx = x, dy = y - h;
            map(x, y - h, dx, dy);
            const double jxx = (ax - cx) / (2 * h), jyx = (ay - cy) / (2 * h);
            const double jxy = (bx - dx) / (2 * h), jyy = (by - dy) / (2 * h);
            smallest = std::min(smallest, jxx * jyy - jxy * jyx);
        }
    }
    return smallest;
}

struct NamedMap {
    std::string name;
    Map map;
    int width, height;
};

constexpr int kW = 240, kH = 160;

// Every warp at the ends of its range, on a 3 : 2 image, with regions that
// reach past the edges and turned boxes.
std::vector<NamedMap> extremes() {
    std::vector<NamedMap> maps;
    for (float amount : {0.6f, 1.4f}) {
        maps.push_back({"bulge " + std::to_string(amount),
                        RadialWarp::bulge(0.4f, 0.45f, 0.3f, amount, kW, kH), kW, kH});
        maps.push_back({"bulge at the edge " + std::to_string(amount),
                        RadialWarp::bulge(0.95f, 0.1f, 0.5f, amount, kW, kH), kW, kH});
    }
    maps.push_back({"shrink", RadialWarp::shrink(0.5f, 0.5f, 0.25f, 1.0f, kW, kH), kW, kH});
    maps.push_back({"grow", RadialWarp::grow(0.5f, 0.5f, 0.25f, 1.0f, kW, kH), kW, kH});
    for (float rotation : {0.0f, 0.7f, -2.0f}) {
        const auto r = std::to_string(rotation);
        maps.push_back({"waist " + r,
                        BoxWarp::squeeze(0.5f, 0.5f, 0.3f, 0.4f, rotation, 1.0f, 0.0f, 1.0f, kW, kH), kW,
                        kH});
        maps.push_back({"nose " + r,
                        BoxWarp::squeeze(0.5f, 0.4f, 0.25f, 0.5f, rotation, 1.0f, 0.064f, 1.0f, kW, kH), kW,
                        kH});
        maps.push_back({"hips " + r,
                        BoxWarp::widen(0.45f, 0.6f, 0.6f, 0.3f, rotation, 1.0f, 0.0f, 1.0f, kW, kH), kW, kH});
    }
    maps.push_back({"lips", LipsWarp::fuller(0.5f, 0.4f, 0.4f, 0.25f, 1.0f, 0.02f, 1.0f, kW, kH), kW, kH});
    maps.push_back(
        {"lips zoomed in", LipsWarp::fuller(0.5f, 0.4f, 0.2f, 0.1f, 1.0f, 0.02f, 5.0f, kW, kH), kW, kH});
    return maps;
}

TEST(WarpMathTest, NoWarpFoldsTheImageAtTheEndsOfItsRange) {
    for (const auto& m : extremes()) {
        EXPECT_GT(smallestJacobian(m.map, m.width, m.height), 0.15) << m.name;
    }
}

TEST(WarpMathTest, NeutralValuesLeaveEveryCoordinateAsItIs) {
    const std::vector<NamedMap> neutral = {
        {"bulge", RadialWarp::bulge(0.5f, 0.5f, 0.3f, 1.0f, kW, kH), kW, kH},
        {"shrink", RadialWarp::shrink(0.5f, 0.5f, 0.3f, 0.0f, kW, kH), kW, kH},
        {"grow", RadialWarp::grow(0.5f, 0.5f, 0.3f, 0.0f, kW, kH), kW, kH},
        {"waist", BoxWarp::squeeze(0.5f, 0.5f, 0.3f, 0.3f, 0.4f, 0.0f, 0.064f, 1.0f, kW, kH), kW, kH},
        {"hips", BoxWarp::widen(0.5f, 0.5f, 0.3f, 0.3f, 0.4f, 0.0f, 0.0f, 1.0f, kW, kH), kW, kH},
        {"lips", LipsWarp::fuller(0.5f, 0.5f, 0.3f, 0.3f, 0.0f, 0.02f, 1.0f, kW, kH), kW, kH},
    };
    for (const auto& m : neutral) {
        for (float y = 0.5f; y < kH; y += 1.0f) {
            for (float x = 0.5f; x < kW; x += 1.0f) {
                float sx = x, sy = y;
                m.map(x, y, sx, sy);
                ASSERT_TRUE(sx == x && sy == y) << m.name << " at " << x << ", " << y;
            }
        }
    }
    const Stretch stretch(0.3f, 0.7f, 1.0f, kH);
    for (float y = 0.5f; y < kH; y += 1.0f) ASSERT_EQ(stretch(y), y);
}

// Radial warps are round in pixels: the same distance from the centre moves
// alike in every direction on a 3 : 1 image, and nothing moves past the reach.
TEST(WarpMathTest, CirclesStayRoundOnAWideImageAndEndWithZeroSlope) {
    const int width = 300, height = 100;
    const auto bulge = RadialWarp::bulge(0.5f, 0.5f, 0.3f, 1.4f, width, height);
    const float cx = bulge.centreX(), cy = bulge.centreY(), reach = bulge.radius();
    EXPECT_FLOAT_EQ(reach, 0.3f * 100 * RadialWarp::kBulgeReach);
    for (float r : {0.2f, 0.5f, 0.8f}) {
        const float d = r * reach;
        const auto right = displacementAt(bulge, cx + d, cy), up = displacementAt(bulge, cx, cy + d);
        const auto diagonal = displacementAt(bulge, cx - d * 0.6f, cy - d * 0.8f);
        EXPECT_NEAR(right.dx, up.dy, 1e-4f) << r;
        EXPECT_NEAR(std::hypot(diagonal.dx, diagonal.dy), std::fabs(right.dx), 1e-4f) << r;
        EXPECT_LT(right.dx, 0.0f) << "an enlarging bulge samples nearer the centre";
    }
    const auto atReach = displacementAt(bulge, cx + reach, cy),
               past = displacementAt(bulge, cx, cy - reach - 1);
    EXPECT_EQ(atReach.dx, 0.0f);
    EXPECT_EQ(past.dy, 0.0f);
    // Zero slope at the edge: the displacement dies off quadratically, not linearly.
    const float near = std::fabs(displacementAt(bulge, cx + 0.99f * reach, cy).dx);
    const float inside = std::fabs(displacementAt(bulge, cx + 0.9f * reach, cy).dx);
    EXPECT_LT(near, 0.03f * inside);
}

TEST(WarpMathTest, DisplacementGrowsWithTheAmount) {
    const float x = 130, y = 90;  // inside every region below
    auto magnitude = [&](const Map& map) {
        const auto d = displacementAt(map, x, y);
        return std::hypot(d.dx, d.dy);
    };
    float bulgeUp = 0, bulgeDown = 0, waist = 0, hips = 0, lips = 0, shrink = 0, grow = 0;
    for (int step = 1; step <= 10; ++step) {
        const float t = static_cast<float>(step) / 10;
        const float up = magnitude(RadialWarp::bulge(0.5f, 0.5f, 0.3f, 1.0f + 0.4f * t, kW, kH));
        const float down = magnitude(RadialWarp::bulge(0.5f, 0.5f, 0.3f, 1.0f - 0.4f * t, kW, kH));
        const float w = magnitude(BoxWarp::squeeze(0.5f, 0.5f, 0.3f, 0.5f, 0.3f, t, 0.0f, 1.0f, kW, kH));
        const float h = magnitude(BoxWarp::widen(0.5f, 0.5f, 0.3f, 0.5f, 0.3f, t, 0.0f, 1.0f, kW, kH));
        const float l = magnitude(LipsWarp::fuller(0.5f, 0.5f, 0.3f, 0.3f, t, 0.02f, 1.0f, kW, kH));
        const float s = magnitude(RadialWarp::shrink(0.5f, 0.5f, 0.3f, t, kW, kH));
        const float g = magnitude(RadialWarp::grow(0.5f, 0.5f, 0.3f, t, kW, kH));
        EXPECT_GT(up, bulgeUp);
        EXPECT_GT(down, bulgeDown);
        EXPECT_GT(w, waist);
        EXPECT_GT(h, hips);
        EXPECT_GT(l, lips);
        EXPECT_GT(s, shrink);
        EXPECT_GT(g, grow);
        bulgeUp = up, bulgeDown = down, waist = w, hips = h, lips = l, shrink = s, grow = g;
    }
}

// A box turned clockwise on screen moves content along its own across axis,
// which in the texture (y up) points down to the right; nothing moves along
// its centre line.
TEST(WarpMathTest, ATurnedBoxMovesContentAcrossItsOwnAxis) {
    const float angle = 0.5f;
    const auto waist = BoxWarp::squeeze(0.5f, 0.5f, 0.25f, 0.5f, angle, 1.0f, 0.0f, 1.0f, kW, kH);
    const float cx = 0.5f * kW, cy = 0.5f * kH;
    const float ax = std::cos(angle), ay = -std::sin(angle);  // across, in texture space
    const float d = 0.25f * kW * 0.5f;                        // the box's half-width
    const auto side = displacementAt(waist, cx + ax * d, cy + ay * d);
    EXPECT_GT(side.dx * ax + side.dy * ay, 1.0f) << "the side samples farther out: content moves in";
    EXPECT_NEAR(side.dx * ay - side.dy * ax, 0.0f, 1e-4f) << "and only across the box";
    const auto onLine = displacementAt(waist, cx - ay * 10, cy + ax * 10);
    EXPECT_NEAR(onLine.dx, 0.0f, 1e-4f);
    EXPECT_NEAR(onLine.dy, 0.0f, 1e-4f);
    const auto hips = BoxWarp::widen(0.5f, 0.5f, 0.25f, 0.5f, angle, 1.0f, 0.0f, 1.0f, kW, kH);
    const auto hipSide = displacementAt(hips, cx + ax * d, cy + ay * d);
    EXPECT_LT(hipSide.dx * ax + hipSide.dy * ay, -1.0f) << "hips sample nearer the line: content moves out";
}

// The nose's curve flares the region toward the box's bottom edge; divided by
// the zoom, it is the same outline on the image.
TEST(WarpMathTest, TheCurveWidensTheNoseTowardItsBottomEdge) {
    const float cx = 0.5f * kW, cy = 0.5f * kH, halfHeight = 0.5f * 0.5f * kH;
    auto across = [&](float curve, float zoom, float along) {
        const auto nose = BoxWarp::squeeze(0.5f, 0.5f, 0.2f, 0.5f, 0.0f, 1.0f, curve, zoom, kW, kH);
        return displacementAt(nose, cx + 45, cy + along)
            .dx;  // beyond the side, within reach only with the flare
    };
    EXPECT_GT(across(0.064f, 1.0f, -0.7f * halfHeight), across(0.0f, 1.0f, -0.7f * halfHeight));
    EXPECT_EQ(across(0.064f, 1.0f, 0.7f * halfHeight), across(0.0f, 1.0f, 0.7f * halfHeight))
        << "top half unchanged";
    EXPECT_EQ(across(0.064f, 2.0f, -0.7f * halfHeight), across(0.032f, 1.0f, -0.7f * halfHeight));
}

struct StretchCase {
    const char* name;
    float first, second, amount;
    int length;
};

// The stretch ends exactly at the source's length, is monotonic, keeps the
// content outside the band at its scale and changes scale smoothly.
TEST(WarpMathTest, AStretchPutsTheWholeChangeIntoTheBand) {
    const StretchCase cases[] = {
        {"taller", 0.3f, 0.7f, 1.05f, 1000},
        {"shorter", 0.7f, 0.3f, 0.95f, 1000},
        {"narrow band, shorter", 0.50f, 0.53f, 0.95f, 1000},
        {"narrow band, taller", 0.50f, 0.53f, 1.05f, 1000},
        {"band at the top edge", 0.8f, 1.0f, 1.05f, 800},
        {"lines on each other", 0.4f, 0.4f, 0.95f, 800},
    };
    for (const auto& c : cases) {
        const Stretch stretch(c.first, c.second, c.amount, c.length);
        const float out = stretch.outputLength(), length = static_cast<float>(c.length);
        EXPECT_NEAR(out, length * c.amount, 1e-3f) << c.name;
        EXPECT_NEAR(stretch(0), 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR(stretch(out), length, 1e-2f) << c.name;
        float previous = stretch(0), previousSlope = 1;
        for (float y = 0.5f; y <= out; y += 0.5f) {
            const float value = stretch(y), slope = (value - previous) / 0.5f;
            ASSERT_GT(slope, 0.55f) << c.name << " at " << y;
            ASSERT_LT(slope, 1.45f) << c.name << " at " << y;
            ASSERT_LT(std::fabs(slope - previousSlope), 0.02f) << c.name << ": a crease at " << y;
            previous = value, previousSlope = slope;
        }
    }
    // Wide band: content well below it is untouched, content well above only
    // moves by the change, the band's middle takes it all.
    const Stretch taller(0.3f, 0.7f, 1.05f, 1000);
    EXPECT_FLOAT_EQ(taller(100), 100);
    EXPECT_NEAR(taller(950), 900, 1e-2f);
    EXPECT_NEAR(taller.coreScale(), 400.0f / 450.0f, 1e-3f);
}

}  // namespace
