// The mesh warp of the move brush: a dense grid of triangles whose vertices
// the brush pushes along the finger, drawn with the source's texture
// coordinates so the image is always resampled once from the source.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Quillmoren/Resources/Shaders/GridLayout.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"
#include "platform/mtl/Types.h"

namespace qmshaders {
namespace {

// One grid vertex: where it is drawn (pixels of the grid's box, y down) and
// where the source is sampled.
constexpr std::size_t kVertexSize = 16;

// The content under the brush's centre moves by this share of the finger's
// motion. Content caught with a grip of 1 would ride along for the whole
// stroke while its surroundings fall behind, stretching and then folding the
// grid's cells on long drags; with a firm but slipping grip the brush slides
// over the image, and a straight drag of any length folds nothing.
constexpr float kGrip = 0.8f;

// A brush step moves content by at most this fraction of the radius at a
// time; longer motions are split into equal sub-steps along the finger's
// path. With the fall-off and the border ramp below, the displacement field
// of one sub-step then changes by less than 0.9 of a pixel per pixel, so each
// sub-step is a one-to-one map of the image onto itself.
constexpr float kMaxStepFraction = 0.25f;
constexpr int kMaxSteps = 32;

// Fall-off of the displacement with distance: 1 at the centre, 0 with zero
// slope at the radius, from the squared distance in units of the radius.
inline float falloff(float distance2) {
    const float q = 1.0f - distance2;
    return q > 0.0f ? q * q : 0.0f;
}

// Lets a vertex move towards or away from a border only in proportion to how
// far it is from it (in units of the radius): 0 on the border, rising with
// zero slope to 1 one radius inside. Border vertices so only slide along
// their border and the grid always covers its box.
inline float borderRamp(float distance) {
    if (distance >= 1.0f) return 1.0f;
    if (distance <= 0.0f) return 0.0f;
    const float q = 1.0f - distance;
    return 1.0f - q * q;
}

// Lowers or raises a value of GridChanges shared by a dispatch's threads.
void lowerTo(std::int32_t& shared, std::int32_t value) {
    std::atomic_ref<std::int32_t> ref(shared);
    std::int32_t seen = ref.load(std::memory_order_relaxed);
    while (value < seen && !ref.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}
void raiseTo(std::int32_t& shared, std::int32_t value) {
    std::atomic_ref<std::int32_t> ref(shared);
    std::int32_t seen = ref.load(std::memory_order_relaxed);
    while (value > seen && !ref.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

GridChanges& changesOf(const mtl::shader::BufferArgument& buffer) { return *reinterpret_cast<GridChanges*>(buffer.data); }

// Buffer 0: the vertices; buffer 1: GridChanges, whose largest distance from
// a built position grows with the vertices moved; then GridUpdateUniforms.
void update_grid_kernel(const Arguments& args, const GridSpan& grid) {
    const auto& vertices = args.buffers[0];
    const auto uniforms = loadUniforms<GridUpdateUniforms>(args);
    const float2 touch = uniforms.touch, move = uniforms.move;
    const float radius = uniforms.radius;
    const std::uint32_t count = std::min<std::size_t>(uniforms.count, vertices.length / kVertexSize);
    const float4 box = uniforms.box;

    float dx = move.x - touch.x, dy = move.y - touch.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(radius > 0.0f) || !(length > 0.0f) || !std::isfinite(length) || !std::isfinite(radius)) return;
    int steps = static_cast<int>(std::ceil(length / (kMaxStepFraction * radius)));
    if (steps > kMaxSteps) {
        // A jump longer than the brush can carry in one event moves as far as it can.
        const float scale = static_cast<float>(kMaxSteps) * kMaxStepFraction * radius / length;
        dx *= scale;
        dy *= scale;
        steps = kMaxSteps;
    }
    const float stepX = dx / static_cast<float>(steps), stepY = dy / static_cast<float>(steps);
    const float pushX = stepX * kGrip, pushY = stepY * kGrip;
    const float inverseRadius = 1.0f / radius, inverseRadius2 = inverseRadius * inverseRadius;
    // Only vertices within one radius of the path can move.
    const float reachX0 = std::min(touch.x, touch.x + dx) - radius, reachX1 = std::max(touch.x, touch.x + dx) + radius;
    const float reachY0 = std::min(touch.y, touch.y + dy) - radius, reachY1 = std::max(touch.y, touch.y + dy) + radius;

    // The largest squared distance from a built position; where each vertex
    // was built follows from the corner it is, walked along with it.
    float farthest2 = 0.0f;
    const auto& g = uniforms.geometry;
    const std::uint32_t end = std::min(grid.first + grid.count, count);
    if (grid.first >= end || grid::vertexCount(g.columns, g.rows) < end) return;
    grid::Corner corner = grid::cornerOf(g.columns, g.rows, grid.first);
    for (std::uint32_t i = grid.first; i < end; ++i, grid::nextCorner(g.columns, g.rows, corner)) {
        const std::size_t offset = std::size_t{i} * kVertexSize;
        float2 p = vertices.load<float2>(offset);
        if (p.x <= reachX0 || p.x >= reachX1 || p.y <= reachY0 || p.y >= reachY1) continue;
        bool moved = false;
        for (int s = 0; s < steps; ++s) {
            const float cx = touch.x + stepX * static_cast<float>(s), cy = touch.y + stepY * static_cast<float>(s);
            const float ox = p.x - cx, oy = p.y - cy;
            const float weight = falloff((ox * ox + oy * oy) * inverseRadius2);
            if (weight == 0.0f) continue;
            const float rampX = borderRamp(std::min(p.x - box.x, box.z - p.x) * inverseRadius);
            const float rampY = borderRamp(std::min(p.y - box.y, box.w - p.y) * inverseRadius);
            p.x += pushX * weight * rampX;
            p.y += pushY * weight * rampY;
            moved = true;
        }
        if (!moved) continue;
        vertices.store(offset, p);
        const float2 built = grid::builtCorner(g, corner.stripe * grid::kStripeCells + corner.column, corner.row);
        const float ox = p.x - built.x, oy = p.y - built.y;
        farthest2 = std::max(farthest2, ox * ox + oy * oy);
    }
    if (farthest2 > 0.0f) raiseTo(changesOf(args.buffers[1]).displacement, orderedKey(std::sqrt(farthest2)));
}

// The corners of grid rows (or columns) [first, last] whose built positions
// can lie within [from, to] once moved by at most `reach` pixels, with a
// margin of two cells for rounding: built corner n lies at offset + scale ·
// n · cell. All of them when the reach is not finite.
struct CornerRange {
    std::uint32_t first, last;
};
inline CornerRange builtWithin(float from, float to, float reach, float offset, float step, std::uint32_t limit) {
    const float a = std::floor((from - reach - offset) / step) - 2.0f, b = std::ceil((to + reach - offset) / step) + 2.0f;
    if (!(a == a) || !(b == b) || !std::isfinite(reach) || !(step > 0.0f)) return {0, limit};
    auto clamp = [limit](float v) {
        return v <= 0.0f ? 0u : (v >= static_cast<float>(limit) ? limit : static_cast<std::uint32_t>(v));
    };
    return {clamp(a), clamp(b)};
}

// Buffer 0: the vertices; buffer 1: GridChanges; then GridReachUniforms. The
// box grows by every corner of the cells around each vertex inside the reach:
// run before and after a step, it holds where the moved cells lay and lie.
// Put the other way round, a corner counts when one of its neighbours within
// its stripe (a corner on a stripe's edge has its copy in the next stripe,
// which adds that side) or itself lies inside the reach; only corners built
// within the grid's largest displacement of the reach can. Row by row, each
// column's three rows are looked at once and the columns on either side
// reuse them.
void grid_reach_kernel(const Arguments& args, const GridSpan& grid) {
    const auto& vertices = args.buffers[0];
    const auto u = loadUniforms<GridReachUniforms>(args);
    const auto& g = u.geometry;
    const std::size_t count = std::min(grid::vertexCount(g.columns, g.rows), vertices.length / kVertexSize);
    const std::size_t end = std::min<std::size_t>(std::size_t{grid.first} + grid.count, count);
    if (std::size_t{grid.first} >= end) return;
    auto& changes = changesOf(args.buffers[1]);
    const float displaced = fromOrderedKey(std::atomic_ref<std::int32_t>(changes.displacement).load(std::memory_order_relaxed));
    const CornerRange rows = builtWithin(u.reach.y, u.reach.w, displaced, g.offset.y, g.scale.y * g.cell, g.rows);
    const CornerRange columns = builtWithin(u.reach.x, u.reach.z, displaced, g.offset.x, g.scale.x * g.cell, g.columns);
    auto inside = [&](std::size_t i) {
        if (i >= count) return false;
        const float2 p = vertices.load<float2>(i * kVertexSize);
        return p.x >= u.reach.x && p.x <= u.reach.z && p.y >= u.reach.y && p.y <= u.reach.w;
    };
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    bool near[grid::kStripeCells + 3];  // column k - 1 + 1 of the stripe: any of its three rows inside
    for (std::size_t i = grid.first; i < end;) {
        const grid::Corner c = grid::cornerOf(g.columns, g.rows, static_cast<std::uint32_t>(i));
        const std::size_t rowStart = i - c.column;
        const std::size_t rowEnd = std::min(rowStart + c.width + 1, end);
        const std::uint32_t firstColumn = c.stripe * grid::kStripeCells;
        // The row's corners of this span that can count.
        const std::uint32_t k0 = std::max(c.column, columns.first > firstColumn ? columns.first - firstColumn : 0u);
        const std::uint32_t k1 = std::min<std::uint32_t>(static_cast<std::uint32_t>(rowEnd - rowStart) - 1,
                                                         columns.last >= firstColumn ? columns.last - firstColumn : 0u);
        const bool rowCan = c.row >= rows.first && c.row <= rows.last && columns.last >= firstColumn;
        i = rowEnd;
        if (!rowCan || k0 > k1) continue;
        const std::size_t up = c.row > 0 ? rowStart - (c.width + 1) : SIZE_MAX;
        const std::size_t down = c.row < g.rows ? rowStart + (c.width + 1) : SIZE_MAX;
        const std::uint32_t n0 = k0 > 0 ? k0 - 1 : 0, n1 = std::min(k1 + 1, c.width);
        bool any = false;
        for (std::uint32_t k = n0; k <= n1; ++k) {
            const bool hit = inside(rowStart + k) || (up != SIZE_MAX && inside(up + k)) ||
                             (down != SIZE_MAX && inside(down + k));
            near[k + 1] = hit;
            any |= hit;
        }
        if (!any) continue;
        near[n0] = false;  // column n0 − 1: outside the stripe or looked at by k0 > n0 only through n0
        near[n1 + 2] = false;
        for (std::uint32_t k = k0; k <= k1; ++k) {
            if (!(near[k] || near[k + 1] || near[k + 2])) continue;
            const float2 q = vertices.load<float2>((rowStart + k) * kVertexSize);
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        }
    }
    if (!(minX <= maxX)) return;
    lowerTo(changes.minX, orderedKey(minX));
    lowerTo(changes.minY, orderedKey(minY));
    raiseTo(changes.maxX, orderedKey(maxX));
    raiseTo(changes.maxY, orderedKey(maxY));
}

// Buffer 0: the vertices; buffer 1: GridChanges; then GridResetUniforms.
// Each vertex goes back to where it was built (texture coordinates are left
// alone), and nothing is displaced any more.
void reset_grid_kernel(const Arguments& args, const GridSpan& grid) {
    const auto& vertices = args.buffers[0];
    const auto u = loadUniforms<GridResetUniforms>(args);
    const std::size_t count = std::min(std::size_t{u.count}, vertices.length / kVertexSize);
    const std::size_t end = std::min<std::size_t>(std::size_t{grid.first} + grid.count, count);
    for (std::size_t i = grid.first; i < end; ++i) {
        vertices.store(i * kVertexSize, builtPosition(u.geometry, static_cast<std::uint32_t>(i)));
    }
    if (grid.first == 0) {
        changesOf(args.buffers[1]) = {GridChanges::kEmptyMin, GridChanges::kEmptyMin, GridChanges::kEmptyMax,
                                      GridChanges::kEmptyMax, 0};
    }
}

using StripeDraw = mtl::DrawIndexedPrimitivesIndirectArguments;

// The draw of cell rows [r0, r1) of one stripe of the strip: none when empty.
StripeDraw stripeRows(std::uint32_t columns, std::uint32_t rows, std::uint32_t stripe, std::uint32_t r0,
                      std::uint32_t r1) {
    StripeDraw draw{};
    if (r0 >= r1) return draw;
    const std::size_t stride = grid::rowStride(grid::stripeWidth(columns, stripe));
    draw.indexCount = static_cast<std::uint32_t>((r1 - r0) * stride - 2);
    draw.instanceCount = 1;
    draw.indexStart = static_cast<std::uint32_t>(grid::stripeStart(rows, stripe) + r0 * stride);
    return draw;
}

// One row of a stripe's cell corners, read in place: a buffer's bytes, at
// any alignment; x of corner k at 4 k, y at 4 k + 1.
typedef float BufferFloat __attribute__((may_alias, aligned(1)));
inline const BufferFloat* cornerRow(const mtl::shader::BufferArgument& vertices, const GridGeometry& g,
                                    std::uint32_t stripe, std::uint32_t row) {
    return reinterpret_cast<const BufferFloat*>(
        vertices.data + std::size_t{grid::vertexIndex(g.columns, g.rows, stripe, row, 0)} * kVertexSize);
}

// The extent of one row of a stripe's cell corners as they lie now.
struct RowExtent {
    float minX, minY, maxX, maxY;
};
inline RowExtent cornerRowExtent(const BufferFloat* corners, std::uint32_t width) {
    RowExtent e{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::uint32_t k = 0; k <= width; ++k) {
        const float x = corners[k * 4], y = corners[k * 4 + 1];
        e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
    }
    return e;
}

// A stripe's corner columns and rows as built, to tell its moved corners.
class BuiltStripe {
public:
    BuiltStripe(const GridGeometry& g, std::uint32_t stripe)
        : g_(g), width_(grid::stripeWidth(g.columns, stripe)) {
        for (std::uint32_t k = 0; k <= width_; ++k) x_[k] = grid::builtCorner(g, stripe * grid::kStripeCells + k, 0).x;
    }
    // Whether a corner of row `row` lies away from where it was built.
    bool rowMoved(const BufferFloat* corners, std::uint32_t row) const {
        const float y = grid::builtCorner(g_, 0, row).y;
        int moved = 0;
        for (std::uint32_t k = 0; k <= width_; ++k) moved |= !(corners[k * 4] == x_[k]) | !(corners[k * 4 + 1] == y);
        return moved != 0;
    }

private:
    const GridGeometry& g_;
    std::uint32_t width_;
    float x_[grid::kStripeCells + 1];
};

// A rectangle of cells as built, in the buffer of draws.
void storeRectangle(const mtl::shader::BufferArgument& draws, std::size_t index, const GridGeometry& g,
                    std::uint32_t firstColumn, std::uint32_t lastColumn, std::uint32_t top, std::uint32_t bottom) {
    const std::size_t base =
        std::size_t{grid::stripeCount(g.columns)} * sizeof(StripeDraw) + index * 4 * kVertexSize;
    if (base + 4 * kVertexSize > draws.length) return;
    if (top >= bottom) bottom = top, lastColumn = firstColumn;  // empty: four times one point
    const std::uint32_t columns[4] = {firstColumn, firstColumn, lastColumn, lastColumn};
    const std::uint32_t rows[4] = {bottom, top, bottom, top};
    for (int k = 0; k < 4; ++k) {
        draws.store(base + k * kVertexSize, grid::builtCorner(g, columns[k], rows[k]));
        draws.store(base + k * kVertexSize + 8, grid::builtTexCoord(g, columns[k], rows[k]));
    }
}

// What a stripe draws of its cell rows [first, last): those from the first
// with a moved corner to the last cell by cell, and the unmoved rows above
// and below them as two rectangles of cells as built, which a render draws
// first. Nothing when the rows are empty.
void storeStripeRows(const mtl::shader::BufferArgument& draws, const GridGeometry& g, std::uint32_t stripe,
                     std::uint32_t first, std::uint32_t last, std::uint32_t firstMoved, std::uint32_t lastMoved) {
    if (first >= last) first = last = 0;
    if (firstMoved >= lastMoved) firstMoved = lastMoved = last;  // none moved: all of them a rectangle
    firstMoved = std::clamp(firstMoved, first, last), lastMoved = std::clamp(lastMoved, firstMoved, last);
    draws.store(std::size_t{stripe} * sizeof(StripeDraw), stripeRows(g.columns, g.rows, stripe, firstMoved, lastMoved));
    const std::uint32_t column = stripe * grid::kStripeCells, width = grid::stripeWidth(g.columns, stripe);
    const std::size_t rectangle = std::size_t{stripe} * grid::kRectanglesPerStripe;
    storeRectangle(draws, rectangle, g, column, column + width, first, firstMoved);
    storeRectangle(draws, rectangle + 1, g, column, column + width, lastMoved, last);
}

// Buffer 0: GridChanges; buffer 1: the indirect draws, one per stripe, then
// the rectangles (GridLayout.h); buffer 2: the vertices; then
// GridRedrawUniforms. One thread a stripe: the rows of cells that can lie in
// the changed box (built within the largest displacement of it) are looked at
// where they lie now, and the stripe draws from the first that reaches into
// the box to the last (or nothing), the rows of those whose corners all lie
// where they were built as rectangles. With `forget`, one thread empties the
// box instead.
void grid_redraw_kernel(const Arguments& args, const GridSpan& grid) {
    auto& changes = changesOf(args.buffers[0]);
    const auto& draws = args.buffers[1];
    const auto& vertices = args.buffers[2];
    const auto u = loadUniforms<GridRedrawUniforms>(args);
    const auto& g = u.geometry;
    if (u.forget) {
        if (grid.first == 0) {
            changes.minX = changes.minY = GridChanges::kEmptyMin;
            changes.maxX = changes.maxY = GridChanges::kEmptyMax;
        }
        return;
    }
    const bool readable = grid::vertexCount(g.columns, g.rows) <= vertices.length / kVertexSize;
    const bool changed = readable && changes.minX <= changes.maxX && changes.minY <= changes.maxY;
    const float boxMinX = fromOrderedKey(changes.minX), boxMaxX = fromOrderedKey(changes.maxX);
    const float boxMinY = fromOrderedKey(changes.minY), boxMaxY = fromOrderedKey(changes.maxY);
    const float reach = fromOrderedKey(changes.displacement) + 1.0f;
    auto cell = [](float offset, float size, std::uint32_t limit, float margin) {
        const float c = std::floor(offset / size) + margin;
        return c > 0.0f ? (c < static_cast<float>(limit) ? static_cast<std::uint32_t>(c) : limit) : 0u;
    };
    const std::uint32_t c0 = cell(boxMinX - reach - u.box.x, u.cellSize.x, g.columns, -1.0f);
    const std::uint32_t c1 = cell(boxMaxX + reach - u.box.x, u.cellSize.x, g.columns, 2.0f);
    const std::uint32_t r0 = cell(boxMinY - reach - u.box.y, u.cellSize.y, g.rows, -1.0f);
    const std::uint32_t r1 = cell(boxMaxY + reach - u.box.y, u.cellSize.y, g.rows, 2.0f);
    // A cell a pixel away still reaches the box.
    const float marginX = u.cellSize.x, marginY = u.cellSize.y;
    const std::uint32_t stripes = grid::stripeCount(g.columns);
    const std::uint32_t end = std::min(grid.first + grid.count, stripes);
    for (std::uint32_t s = grid.first; s < end && (std::size_t{s} + 1) * sizeof(StripeDraw) <= draws.length; ++s) {
        const std::uint32_t first = s * grid::kStripeCells, width = grid::stripeWidth(g.columns, s);
        std::uint32_t firstHit = r1, lastHit = r0, firstMoved = r1, lastMoved = r0;
        if (changed && c0 < first + width && c1 > first && r0 < r1) {
            const BuiltStripe built(g, s);
            const BufferFloat* corners = cornerRow(vertices, g, s, r0);
            RowExtent above = cornerRowExtent(corners, width);
            bool aboveMoved = built.rowMoved(corners, r0);
            for (std::uint32_t r = r0; r < r1; ++r) {
                corners = cornerRow(vertices, g, s, r + 1);
                const RowExtent below = cornerRowExtent(corners, width);
                const bool belowMoved = built.rowMoved(corners, r + 1);
                const bool reaches = std::min(above.minX, below.minX) <= boxMaxX + marginX &&
                                     std::max(above.maxX, below.maxX) >= boxMinX - marginX &&
                                     std::min(above.minY, below.minY) <= boxMaxY + marginY &&
                                     std::max(above.maxY, below.maxY) >= boxMinY - marginY;
                if (reaches) firstHit = std::min(firstHit, r), lastHit = r + 1;
                if (reaches && (aboveMoved || belowMoved)) firstMoved = std::min(firstMoved, r), lastMoved = r + 1;
                above = below;
                aboveMoved = belowMoved;
            }
        }
        storeStripeRows(draws, g, s, firstHit, lastHit, firstMoved, lastMoved);
    }
}

// Buffer 0: the vertices; buffer 1: the indirect draws, one per stripe, then
// the rectangles (GridLayout.h); then GridResetUniforms (the grid as built).
// One thread a stripe: the stripe draws the rows of its cells with a corner
// away from where it was built (nothing when none is), and the rows above and
// below them as the two rectangles of cells as built.
void grid_moved_kernel(const Arguments& args, const GridSpan& grid) {
    const auto& vertices = args.buffers[0];
    const auto& draws = args.buffers[1];
    const auto u = loadUniforms<GridResetUniforms>(args);
    const auto& g = u.geometry;
    const std::size_t count = std::min(std::size_t{u.count}, vertices.length / kVertexSize);
    if (grid::vertexCount(g.columns, g.rows) > count) return;
    const std::uint32_t stripes = grid::stripeCount(g.columns);
    const std::uint32_t end = std::min(grid.first + grid.count, stripes);
    for (std::uint32_t s = grid.first; s < end && (std::size_t{s} + 1) * sizeof(StripeDraw) <= draws.length; ++s) {
        const BuiltStripe built(g, s);
        std::uint32_t firstMoved = g.rows + 1, lastMoved = 0;
        for (std::uint32_t r = 0; r <= g.rows; ++r) {
            if (built.rowMoved(cornerRow(vertices, g, s, r), r)) firstMoved = std::min(firstMoved, r), lastMoved = r;
        }
        // A moved corner of row r belongs to the cells of rows r - 1 and r.
        const bool moved = firstMoved <= g.rows;
        const std::uint32_t r0 = moved ? (firstMoved > 0 ? firstMoved - 1 : 0) : g.rows;
        const std::uint32_t r1 = moved ? std::min(lastMoved + 1, g.rows) : g.rows;
        storeStripeRows(draws, g, s, 0, g.rows, r0, r1);
    }
}

// Buffer 0: the vertices; then GridDrawUniforms. Maps (0, 0) to the top-left
// corner of clip space and the source size to its bottom-right corner.
void reshape_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                    std::uint32_t stride) {
    const auto& vertices = args.buffers[0];
    const auto size = loadUniforms<GridDrawUniforms>(args).sourceSize;
    const float sx = 2.0f / size.x, sy = 2.0f / size.y;
    for (std::uint32_t i = 0; i < count; ++i, out += stride) {
        const std::size_t offset = std::size_t{first + i} * kVertexSize;
        const auto p = vertices.load<float2>(offset);
        const auto c = vertices.load<float2>(offset + 8);
        out[0] = p.x * sx - 1.0f;
        out[1] = 1.0f - p.y * sy;
        out[2] = 0.0f;
        out[3] = 1.0f;
        out[4] = c.x;
        out[5] = c.y;
    }
}

// Blends colours source-over onto transparent black: each channel, alpha
// too, times alpha (opaque colours stay as they are).
inline void overTransparentBlack(std::uint32_t* pixels, int count) {
    std::uint32_t all = ~0u;
    for (int i = 0; i < count; ++i) all &= pixels[i];
    if ((all >> 24) == 255u) return;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = pixels[i];
        const float a = static_cast<float>(s >> 24) * (1.0f / 255.0f);
        auto channel = [&](int shift) { return static_cast<float>((s >> shift) & 255u) * (1.0f / 255.0f) * a; };
        pixels[i] = mtl::shader::packColor(channel(16), channel(8), channel(0), a * a);
    }
}

// Samples the points in order: a run of points on one row position (cells
// as built, texels as they are where they lie on their centres) along that
// row, the rest point by point.
inline void samplePixels(const mtl::shader::TextureArgument& source, const float* xs, const float* ys, int count,
                         std::uint32_t* out) {
    using mtl::shader::Edge;
    constexpr int kRowRun = 4;
    std::int32_t rows[mtl::shader::kMaxSpan];
    mtl::shader::sampling::toFixed<Edge::clamp>(ys, count, source.height, rows);
    int scattered = 0;  // the first point not yet sampled
    for (int i = 0; i < count;) {
        int j = i + 1;
        while (j < count && rows[j] == rows[i]) ++j;
        if (j - i >= kRowRun) {
            if (scattered < i) {
                mtl::shader::samplePoints<Edge::clamp>(source, xs + scattered, ys + scattered, i - scattered,
                                                       WordSink{out + scattered});
            }
            mtl::shader::sampleRow<Edge::clamp>(source, ys[i], xs + i, j - i, WordSink{out + i});
            scattered = j;
        }
        i = j;
    }
    if (scattered < count) {
        mtl::shader::samplePoints<Edge::clamp>(source, xs + scattered, ys + scattered, count - scattered,
                                               WordSink{out + scattered});
    }
}

// Texture 0: the source. The coordinate is kept within the centres of the
// edge texels so a warped edge never mixes in the transparent black beyond
// the image. The grid covers every pixel of its box once, over transparent
// black: the colour is that of source-over blending onto it (s·a, a·a), and
// the pipeline writes it without blending, so a redraw of part of the target
// gives the same bytes as a full one. Each pixel's colour depends on its own
// texture coordinate alone, so the mesh may hand it the pixels of many cells
// in one span, coordinate by coordinate.
QM_VECTORISED void reshape_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                    std::uint32_t* out) {
    const auto& source = args.textures[0];
    const float width = static_cast<float>(source.width), height = static_cast<float>(source.height);
    float xs[mtl::shader::kMaxSpan], ys[mtl::shader::kMaxSpan];
    int count = 0;
    for (const FragmentSpan* span = spans; span != spans + spanCount; ++span) {
        float* x = xs + count;
        float* y = ys + count;
        if (span->step == nullptr) {
            const float* u = span->start;
            const float* v = span->start + mtl::shader::kMaxSpan;
            for (int i = 0; i < span->count; ++i) x[i] = u[i] * width;
            for (int i = 0; i < span->count; ++i) y[i] = v[i] * height;
        } else {
            const float u = span->start[0], v = span->start[1], du = span->step[0], dv = span->step[1];
            for (int i = 0; i < span->count; ++i) {
                const float f = static_cast<float>(i);
                x[i] = (u + du * f) * width;
                y[i] = (v + dv * f) * height;
            }
        }
        count += span->count;
    }
    samplePixels(source, xs, ys, count, out);
    overTransparentBlack(out, count);
}

const Registration updateGridKernel("update_grid_kernel", &update_grid_kernel,
                                    withUniforms<GridUpdateUniforms>({anyBuffer(0), bytes(1, sizeof(GridChanges))}));
const Registration gridReachKernel("grid_reach_kernel", &grid_reach_kernel,
                                   withUniforms<GridReachUniforms>({anyBuffer(0), bytes(1, sizeof(GridChanges))}));
const Registration resetGridKernel("reset_grid_kernel", &reset_grid_kernel,
                                   withUniforms<GridResetUniforms>({anyBuffer(0), bytes(1, sizeof(GridChanges))}));
const Registration gridRedrawKernel(
    "grid_redraw_kernel", &grid_redraw_kernel,
    withUniforms<GridRedrawUniforms>({bytes(0, sizeof(GridChanges)), anyBuffer(1), anyBuffer(2)}));
const Registration gridMovedKernel("grid_moved_kernel", &grid_moved_kernel,
                                   withUniforms<GridResetUniforms>({anyBuffer(0), anyBuffer(1)}));
const Registration reshapeVertex("reshape_vertex", &reshape_vertex, 2,
                                 withUniforms<GridDrawUniforms>({perVertex(0, kVertexSize)}));
const Registration reshapeFragment("reshape_fragment", &reshape_fragment, 2, {texture(0)},
                                   mtl::shader::kTakesPixelVaryings);

}  // namespace
}  // namespace qmshaders
