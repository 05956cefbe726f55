#include "platform/mtl/QuadRibbons.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace mtl::detail {
namespace {

using Corner = RibbonScratch::Corner;
using Triangle = RibbonScratch::Triangle;
using TriangleEdge = RibbonScratch::TriangleEdge;
using TriangleShape = RibbonScratch::TriangleShape;

// ⌊n / m⌋ and n mod m for m > 0, given 1 / m: guessed in double (the
// quotients here are pixel columns, far inside its precision) and settled
// exactly.
inline void divideDown(std::int64_t n, std::int64_t m, double inverse, std::int64_t& quotient,
                       std::int64_t& remainder) {
    std::int64_t q = static_cast<std::int64_t>(static_cast<double>(n) * inverse);
    std::int64_t r = n - q * m;
    while (r < 0) --q, r += m;
    while (r >= m) ++q, r -= m;
    quotient = q;
    remainder = r;
}

// Snaps the ribbon's corners; false when one cannot be drawn this way (not
// finite, or beyond the guard band).
bool snapCorners(const DrawSetup& d, const QuadRibbon& ribbon, std::size_t firstShaded, std::vector<Corner>& corners) {
    const std::uint32_t count = 2 * ribbon.pairs;
    corners.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const float* v =
            d.vertices + static_cast<std::size_t>(ribbon.id(k) - static_cast<std::int64_t>(firstShaded)) * d.stride;
        if (!(std::fabs(v[0]) <= kGuardBand) || !(std::fabs(v[1]) <= kGuardBand)) return false;
        corners[k] = {snap(v[0]), snap(v[1]), v};
    }
    return true;
}

// Sets up the ribbon's triangles that reach rows [rowBegin, rowEnd); returns
// how many, and the rows any of them covers there.
std::size_t setUpTriangles(const DrawSetup& d, const std::vector<Corner>& corners, int rowBegin, int rowEnd,
                           RibbonScratch& scratch, int& rowLo, int& rowHi) {
    rowLo = INT_MAX, rowHi = INT_MIN;
    const int count = static_cast<int>(corners.size());
    auto& triangles = scratch.triangles;
    auto& shapes = scratch.shapes;
    // Filled in place: grown once, never value-initialised again.
    if (triangles.size() < corners.size()) triangles.resize(corners.size()), shapes.resize(corners.size());
    std::size_t made = 0;
    for (int t = 0; t + 2 < count; ++t) {
        const Corner* c[3] = {&corners[t], &corners[t + 1], &corners[t + 2]};
        const std::int64_t minY = std::min({c[0]->y, c[1]->y, c[2]->y}), maxY = std::max({c[0]->y, c[1]->y, c[2]->y});
        const int y0 = static_cast<int>(std::max<std::int64_t>(firstCentre(minY), rowBegin));
        const int y1 = static_cast<int>(std::min<std::int64_t>(lastCentre(maxY) + 1, rowEnd));
        if (y0 >= y1) continue;
        const std::int64_t minX = std::min({c[0]->x, c[1]->x, c[2]->x}), maxX = std::max({c[0]->x, c[1]->x, c[2]->x});
        if (firstCentre(minX) >= d.clipX1 || lastCentre(maxX) + 1 <= d.clipX0) continue;
        const std::int64_t area = (c[1]->x - c[0]->x) * (c[2]->y - c[0]->y) - (c[1]->y - c[0]->y) * (c[2]->x - c[0]->x);
        if (area == 0) continue;
        Triangle& triangle = triangles[made];
        TriangleShape& shape = shapes[made];
        Planes& planes = shape.planes;
        if (!makePlanes(c[0]->vertex, c[1]->vertex, c[2]->vertex, d.varyings, planes)) continue;
        ++made;
        triangle.rowBegin = y0;
        triangle.rowEnd = y1;
        shape.edgesMade = false;
        shape.clockwise = area < 0;
        shape.first = t;
        // The spokes run from corner t to t + 1 and from t + 1 to t + 2 as
        // the triangle winds anticlockwise (with y down), the other way for
        // a clockwise one: one running down bounds it on the right, one
        // running up on the left.
        const std::int64_t sign = area < 0 ? -1 : 1;
        const std::int64_t firstDown = sign * (c[1]->y - c[0]->y), secondDown = sign * (c[2]->y - c[1]->y);
        shape.leftSpoke = firstDown < 0 ? t : secondDown < 0 ? t + 1 : -1;
        shape.rightSpoke = firstDown > 0 ? t : secondDown > 0 ? t + 1 : -1;
        triangle.betweenSpokes = shape.leftSpoke >= 0 && shape.rightSpoke >= 0;
        // The rows whose centres lie within the rail's.
        const std::int64_t railMin = std::min(c[0]->y, c[2]->y), railMax = std::max(c[0]->y, c[2]->y);
        triangle.railFirst = static_cast<int>(std::clamp<std::int64_t>(firstCentre(railMin), INT_MIN, INT_MAX));
        triangle.railLast = static_cast<int>(std::clamp<std::int64_t>(lastCentre(railMax), INT_MIN, INT_MAX));
        triangle.x0 = planes.x0, triangle.y0 = planes.y0;
        for (std::uint32_t k = 0; k < 2 && k < d.varyings; ++k) {
            triangle.base[k] = planes.base[k], triangle.dx[k] = planes.dx[k], triangle.dy[k] = planes.dy[k];
        }
        rowLo = std::min(rowLo, y0);
        rowHi = std::max(rowHi, y1);
    }
    return made;
}

// The edges of a triangle set up by setUpTriangles, as its winding (made
// anticlockwise, with y down) runs.
void makeEdges(const std::vector<Corner>& corners, TriangleShape& shape) {
    const int t = shape.first;
    const int order[3] = {t, shape.clockwise ? t + 2 : t + 1, shape.clockwise ? t + 1 : t + 2};
    for (int i = 0; i < 3; ++i) {
        const int from = order[i], to = order[(i + 1) % 3];
        const Corner& a = corners[from];
        const Corner& b = corners[to];
        const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
        const bool spoke = from - to == 1 || to - from == 1;
        shape.edges[i] = {a.x, a.y, dx, dy, std::min(a.y, b.y), std::max(a.y, b.y), spoke ? std::min(from, to) : -1,
                          dy < 0 || (dy == 0 && dx > 0)};
    }
    shape.edgesMade = true;
}

// Where each spoke (the edge from corner k to k + 1) crosses its rows within
// [rowLo, rowHi): the first column whose centre lies on its right, or on it
// (a centre on a spoke belongs to the triangle on its right). With F the
// spoke's edge function along a row at column p (centre 256 p + 128),
// F(p) = F0 − 256 dy p, the column is ⌈N / M⌉ for N = ±F0, M = 256 |dy|; from
// one row to the next N changes by ±256 dx, so the quotient is stepped, not
// divided again.
void crossSpokes(const std::vector<Corner>& corners, int rowLo, int rowHi, RibbonScratch& scratch) {
    const std::size_t spokes = corners.size() - 1;
    auto& starts = scratch.crossingStarts;
    starts.resize(spokes);
    // Room for every spoke crossing every row: one pass lays them out.
    const std::size_t most = spokes * static_cast<std::size_t>(rowHi - rowLo);
    if (scratch.crossings.size() < most) scratch.crossings.resize(most);
    std::int32_t* out = scratch.crossings.data();
    std::int32_t* const first = out;
    for (std::size_t k = 0; k < spokes; ++k) {
        const Corner& a = corners[k];
        const Corner& b = corners[k + 1];
        const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
        const int y0 = static_cast<int>(std::max<std::int64_t>(firstCentre(std::min(a.y, b.y)), rowLo));
        const int y1 = static_cast<int>(std::min<std::int64_t>(lastCentre(std::max(a.y, b.y)) + 1, rowHi));
        starts[k] = (out - first) - y0;
        if (dy == 0 || y0 >= y1) continue;
        const std::int64_t sign = dy > 0 ? 1 : -1, m = kSub * dy * sign;
        const double inverse = 1.0 / static_cast<double>(m);
        const std::int64_t Y = std::int64_t{y0} * kSub + kSub / 2;
        std::int64_t q, r, qStep = 0, rStep = 0;
        divideDown(sign * (dx * (Y - a.y) - dy * (kSub / 2 - a.x)), m, inverse, q, r);
        if (y1 - y0 > 1) divideDown(sign * kSub * dx, m, inverse, qStep, rStep);
        for (int y = y0; y < y1; ++y) {
            *out++ = static_cast<std::int32_t>(std::clamp<std::int64_t>(q + (r != 0), INT32_MIN, INT32_MAX));
            q += qStep;
            r += rStep;
            if (r >= m) r -= m, ++q;
        }
    }
}

// Draws a ribbon triangle by triangle (one that reaches past the guard band
// or is not finite), which clips or skips them.
void drawEachTriangle(const DrawSetup& d, const QuadRibbon& ribbon, std::size_t firstShaded, int rowBegin,
                      int rowEnd, SpanBatch& batch) {
    for (std::size_t t = 0; t + 2 < 2 * std::size_t{ribbon.pairs}; ++t) {
        std::uint32_t corner[3];
        for (std::size_t k = 0; k < 3; ++k)
            corner[k] = static_cast<std::uint32_t>(ribbon.id(t + k) - static_cast<std::int64_t>(firstShaded));
        drawTriangle(d, corner, rowBegin, rowEnd, batch);
    }
}

}  // namespace

bool findQuadRibbons(const Primitives& primitives, std::size_t positions, std::vector<QuadRibbon>& ribbons) {
    // Longer rows of quads are cut in pieces (each starting on the last pair
    // of the one before), which bounds the memory a piece's set-up takes.
    constexpr std::uint32_t kMostPairs = 257;
    if (positions < 3) return true;
    auto id = [&](std::size_t position) { return static_cast<std::int64_t>(primitives.id(position)); };
    const std::size_t triangles = positions - 2;
    for (std::size_t t = 0; t < triangles;) {
        const std::int64_t a = id(t), b = id(t + 1), c = id(t + 2);
        if (a == b || b == c || a == c) {
            ++t;  // a join: no area
            continue;
        }
        if (t + 3 >= positions) return false;
        const std::int64_t stride = c - a;
        if (id(t + 3) - b != stride) return false;
        std::uint32_t pairs = 2;
        while (pairs < kMostPairs && t + 2 * std::size_t{pairs} + 1 < positions &&
               id(t + 2 * std::size_t{pairs}) == a + pairs * stride &&
               id(t + 2 * std::size_t{pairs} + 1) == b + pairs * stride) {
            ++pairs;
        }
        ribbons.push_back({t, pairs, static_cast<std::size_t>(a), static_cast<std::size_t>(b), stride});
        t += 2 * std::size_t{pairs} - 2;
    }
    return true;
}

void drawRibbonRows(const DrawSetup& d, const QuadRibbon& ribbon, std::size_t firstShaded, int rowBegin, int rowEnd,
                    SpanBatch& batch, RibbonScratch& scratch) {
    auto& corners = scratch.corners;
    if (!snapCorners(d, ribbon, firstShaded, corners)) return drawEachTriangle(d, ribbon, firstShaded, rowBegin, rowEnd, batch);
    int rowLo = 0, rowHi = 0;
    const std::size_t count = setUpTriangles(d, corners, rowBegin, rowEnd, scratch, rowLo, rowHi);
    if (rowLo >= rowHi) return;
    crossSpokes(corners, rowLo, rowHi, scratch);
    Triangle* const triangles = scratch.triangles.data();
    TriangleShape* const shapes = scratch.shapes.data();
    const std::int32_t* crossings = scratch.crossings.data();
    for (std::size_t i = 0; i < count; ++i) {
        if (!triangles[i].betweenSpokes) continue;
        triangles[i].left = scratch.crossingStarts[static_cast<std::size_t>(shapes[i].leftSpoke)];
        triangles[i].right = scratch.crossingStarts[static_cast<std::size_t>(shapes[i].rightSpoke)];
    }
    const bool texCoords = d.pixelVaryings && d.varyings == 2;
    // Row by row, each triangle that reaches the row in draw order: the
    // pixels of neighbouring triangles follow each other along the row.
    for (int y = rowLo; y < rowHi; ++y) {
        const std::int64_t Y = std::int64_t{y} * kSub + kSub / 2;
        for (std::size_t i = 0; i < count; ++i) {
            const Triangle& triangle = triangles[i];
            if (y < triangle.rowBegin || y >= triangle.rowEnd) continue;
            std::int64_t left = d.clipX0, right = d.clipX1;
            if (triangle.betweenSpokes && (y < triangle.railFirst || y > triangle.railLast)) {
                // Away from its rail both spokes cross the row, and the rail
                // bounds nothing (the spokes meet on this side of it).
                left = std::max<std::int64_t>(left, crossings[triangle.left + y]);
                right = std::min<std::int64_t>(right, crossings[triangle.right + y]);
            } else {
                TriangleShape& shape = shapes[i];
                if (!shape.edgesMade) makeEdges(corners, shape);
                for (const TriangleEdge& e : shape.edges) {
                    // An edge whose rows the row misses bounds nothing there:
                    // the triangle's other two edges meet on this side of it.
                    if (Y < e.yMin || Y > e.yMax) continue;
                    if (e.spoke >= 0 && e.dy != 0) {
                        const std::int64_t crossing = crossings[scratch.crossingStarts[e.spoke] + y];
                        if (e.dy > 0) {
                            right = std::min(right, crossing);
                        } else {
                            left = std::max(left, crossing);
                        }
                    } else {
                        boundByEdge(e, Y, left, right);
                    }
                    if (left >= right) break;
                }
            }
            if (left >= right) continue;
            const int xBegin = static_cast<int>(left), xEnd = static_cast<int>(right);
            // A mesh's cell: its texture coordinates as emitPixels gives
            // them, from the planes the triangle carries with it.
            if (texCoords && fitsOneSpan(d, xBegin, xEnd, batch)) {
                const int room = batch.room();
                writeTexCoords(triangle, y, xBegin, xEnd - xBegin, batch.addPixels(xBegin, y, xEnd - xBegin), room);
            } else {
                emitCovered(d, shapes[i].planes, y, xBegin, xEnd, batch);
            }
        }
    }
}

}  // namespace mtl::detail
