#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mtl/TriangleRaster.h"

// Triangle strips that are rows of quads (a mesh drawn row by row, a quad),
// drawn a row of pixels at a time across each row of quads: the corners are
// snapped once, each edge between neighbouring triangles is solved once for
// both, and the pixels of neighbouring triangles follow each other in one
// span. Every pixel gets what drawing the strip's triangles one by one gives
// it, in the same order. Internal to the rasteriser.
namespace mtl::detail {

// A run of a triangle strip whose positions alternate between two rows of
// vertices, each row's ids advancing by one stride: the corners of a row of
// quads, each quad cut into two triangles.
struct QuadRibbon {
    std::size_t firstPosition;     // in the strip
    std::uint32_t pairs;           // corner pairs: quads + 1, at least 2
    std::size_t firstA, firstB;    // the ids at the first two positions
    std::int64_t stride;           // from one pair's ids to the next's

    // The vertex id at corner k of the ribbon (k < 2 × pairs).
    std::int64_t id(std::size_t k) const {
        return static_cast<std::int64_t>(k & 1 ? firstB : firstA) + static_cast<std::int64_t>(k >> 1) * stride;
    }
};

// Adds to `ribbons` the ribbons of a strip of `positions` positions, in draw
// order; true when every triangle outside them has a repeated corner (the
// joins between rows, which draw nothing), false otherwise.
bool findQuadRibbons(const Primitives& primitives, std::size_t positions, std::vector<QuadRibbon>& ribbons);

// The set-up of one ribbon, kept by the thread that draws it: grown, never
// shrunk, so drawing allocates nothing once a ribbon as long has been drawn.
struct RibbonScratch {
    // A corner in snapped coordinates, and its shaded vertex.
    struct Corner {
        std::int64_t x, y;
        const float* vertex;
    };
    // An edge of a triangle, as its winding (made anticlockwise) runs.
    struct TriangleEdge {
        std::int64_t ax, ay, dx, dy, yMin, yMax;
        int spoke;  // the spoke it lies on, or −1 (the rail)
        bool inclusive;
    };
    // What every row of a triangle reads, packed together: the rows it
    // reaches, where its bounds come from and its texture coordinates.
    struct Triangle {
        int rowBegin, rowEnd;
        // A triangle whose two spokes (the edges to its neighbours) run one
        // up and one down lies between them on the rows outside
        // [railFirst, railLast], those its rail (the edge from corner k to
        // k + 2) spans; `left` and `right` index their crossings of row 0.
        bool betweenSpokes;
        int railFirst, railLast;
        std::int64_t left, right;
        // The planes of the first two varyings (Planes' fields, as they are).
        float x0, y0, base[2], dx[2], dy[2];
    };
    // What only some rows read: the edges, and the planes of every varying.
    // The edges are worked out the first time a row needs them (a row on
    // the rail, or a triangle not between its spokes): most never do.
    struct TriangleShape {
        TriangleEdge edges[3];
        bool edgesMade;
        bool clockwise;  // its corners, in strip order
        int first;       // its first corner
        int leftSpoke, rightSpoke;  // −1: not between spokes
        Planes planes;
    };
    std::vector<Corner> corners;
    std::vector<Triangle> triangles;
    std::vector<TriangleShape> shapes;
    // Where each spoke crosses each of its rows: the first column on its
    // right (the top-left rule gives a centre on a spoke to the triangle on
    // its right), spoke after spoke; and where each spoke's rows start.
    std::vector<std::int32_t> crossings;
    std::vector<std::int64_t> crossingStarts;
};

// Draws the rows [rowBegin, rowEnd) of a ribbon whose shaded vertices are
// those of the draw less `firstShaded` (the lowest id the draw shades).
void drawRibbonRows(const DrawSetup& d, const QuadRibbon& ribbon, std::size_t firstShaded, int rowBegin, int rowEnd,
                    SpanBatch& batch, RibbonScratch& scratch);

}  // namespace mtl::detail
