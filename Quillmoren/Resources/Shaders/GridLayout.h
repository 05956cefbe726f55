#pragma once

// The mesh warp's grid: where its vertices lie in their buffer, where each was
// built, and how its triangle strip runs over the cells. Shared by the
// renderer that builds the buffers and the kernels that move, reset and
// redraw the grid.
//
// The cells are cut into stripes of kStripeCells columns. The vertex buffer
// holds the stripes one after another, each stripe's cell corners row by row
// (a corner on the boundary of two stripes is in both, at the same place), so
// a few rows of one stripe use a short run of vertices. The strip covers the
// stripes one after another, each row by row, so the rows of one stripe are
// one run of indices: each row takes 2 (width + 1) indices and 2 more that
// join it to the next row (or stripe) with triangles of no area; the very
// last row has no join.

#include <cstddef>
#include <cstdint>

#include "platform/mtl/ShaderInterface.h"

namespace qmshaders::grid {

using mtl::shader::float2;

inline constexpr std::uint32_t kStripeCells = 64;

// The grid as built over a source of `size` pixels, in cells of `cell`
// pixels (the last row and column of cells take the remainder), fitted into
// the grid's box by `scale` and `offset`.
struct Geometry {
    float2 scale;
    float2 offset;
    float2 size;
    float cell;
    std::uint32_t columns, rows;  // cells
};
static_assert(sizeof(Geometry) == 36);

inline std::uint32_t stripeCount(std::uint32_t columns) { return (columns + kStripeCells - 1) / kStripeCells; }
inline std::uint32_t stripeWidth(std::uint32_t columns, std::uint32_t stripe) {
    const std::uint32_t first = stripe * kStripeCells;
    return columns - first < kStripeCells ? columns - first : kStripeCells;
}

// ---- Vertices ----

inline std::size_t stripeVertexBase(std::uint32_t rows, std::uint32_t stripe) {
    return std::size_t{stripe} * (std::size_t{rows} + 1) * (kStripeCells + 1);
}
inline std::size_t vertexCount(std::uint32_t columns, std::uint32_t rows) {
    if (columns == 0 || rows == 0) return 0;
    const std::uint32_t last = stripeCount(columns) - 1;
    return stripeVertexBase(rows, last) + (std::size_t{rows} + 1) * (stripeWidth(columns, last) + 1);
}
// Vertex of corner (row, column) of the stripe (column counted from the
// stripe's first).
inline std::uint32_t vertexIndex(std::uint32_t columns, std::uint32_t rows, std::uint32_t stripe, std::uint32_t row,
                                 std::uint32_t column) {
    return static_cast<std::uint32_t>(stripeVertexBase(rows, stripe) +
                                      std::size_t{row} * (stripeWidth(columns, stripe) + 1) + column);
}

// Which corner of which stripe vertex i is.
struct Corner {
    std::uint32_t stripe, row, column;  // column within the stripe
    std::uint32_t width;                // the stripe's cells
};
inline Corner cornerOf(std::uint32_t columns, std::uint32_t rows, std::uint32_t i) {
    const std::size_t full = stripeVertexBase(rows, 1);
    const std::uint32_t last = stripeCount(columns) - 1;
    std::uint32_t stripe = static_cast<std::uint32_t>(i / full);
    if (stripe > last) stripe = last;
    const std::uint32_t width = stripeWidth(columns, stripe);
    const auto local = static_cast<std::uint32_t>(i - stripeVertexBase(rows, stripe));
    return {stripe, local / (width + 1), local % (width + 1), width};
}

// The corner that follows `c` in the vertex buffer: the next of its row, the
// first of the next row, or of the next stripe.
inline void nextCorner(std::uint32_t columns, std::uint32_t rows, Corner& c) {
    if (++c.column <= c.width) return;
    c.column = 0;
    if (++c.row <= rows) return;
    c.row = 0;
    c.width = stripeWidth(columns, ++c.stripe);
}

// Where the corner of grid column `column` (counted over all stripes) and row
// `row` was built, and where it samples the source: the grid's construction,
// its reset and the rectangles of cells as built compute them alike, to the bit.
// Both start from the corner in source pixels, the last column and row on the
// source's edge.
inline float2 sourcePoint(const Geometry& g, std::uint32_t column, std::uint32_t row) {
    return {column == g.columns ? g.size.x : static_cast<float>(column) * g.cell,
            row == g.rows ? g.size.y : static_cast<float>(row) * g.cell};
}
inline float2 builtCorner(const Geometry& g, std::uint32_t column, std::uint32_t row) {
    const float2 p = sourcePoint(g, column, row);
    return {g.offset.x + g.scale.x * p.x, g.offset.y + g.scale.y * p.y};
}
inline float2 builtTexCoord(const Geometry& g, std::uint32_t column, std::uint32_t row) {
    const float2 p = sourcePoint(g, column, row);
    return {p.x / g.size.x, 1.0f - p.y / g.size.y};
}
// Where vertex i was built.
inline float2 builtPosition(const Geometry& g, std::uint32_t i) {
    const Corner corner = cornerOf(g.columns, g.rows, i);
    return builtCorner(g, corner.stripe * kStripeCells + corner.column, corner.row);
}

// ---- The strip ----

// Indices from the start of one row of a stripe to the next.
inline std::size_t rowStride(std::uint32_t width) { return 2 * (std::size_t{width} + 1) + 2; }
// Where a stripe's first row starts (the stripes before it are full).
inline std::size_t stripeStart(std::uint32_t rows, std::uint32_t stripe) {
    return std::size_t{stripe} * rows * rowStride(kStripeCells);
}
inline std::size_t indexCount(std::uint32_t columns, std::uint32_t rows) {
    if (columns == 0 || rows == 0) return 0;
    const std::uint32_t last = stripeCount(columns) - 1;
    return stripeStart(rows, last) + rows * rowStride(stripeWidth(columns, last)) - 2;
}

// ---- Rectangles of cells as built ----
//
// A render draws, in each stripe, the rows of cells it draws above and below
// those that moved as two rectangles: four vertices each (16 bytes, as the
// grid's), bottom-left, top-left, bottom-right, top-right (the cells' cut),
// all at one point when the rectangle is empty. They follow the stripes'
// draws in the buffer of draws, and one strip joins them all.
inline constexpr std::uint32_t kRectanglesPerStripe = 2;
inline std::size_t rectangleCount(std::uint32_t columns) { return std::size_t{stripeCount(columns)} * kRectanglesPerStripe; }
inline std::size_t rectangleIndexCount(std::uint32_t columns) {
    const std::size_t rectangles = rectangleCount(columns);
    return rectangles == 0 ? 0 : rectangles * 6 - 2;
}

}  // namespace qmshaders::grid
