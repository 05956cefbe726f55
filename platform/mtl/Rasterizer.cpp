#include "platform/mtl/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/mtl/QuadRibbons.h"
#include "platform/mtl/SpanWriter.h"
#include "platform/mtl/TriangleRaster.h"

namespace mtl::detail {
namespace {

// A pass over fewer pixels than this runs on one thread: spreading it costs
// more than it saves (a loupe, a thumbnail).
constexpr long long kOneThreadPixels = 64 * 1024;
// The most bytes of target a band holds.
constexpr std::size_t kBandBytes = 512 * 1024;

// Rows an item (a triangle, a ribbon of quads) can touch, or an empty range
// for one that cannot be drawn.
struct RowRange {
    int first, last;  // inclusive
};

// What a draw covers, once its arguments are known to fit.
struct DrawPlan {
    std::size_t triangles;  // of the draw
    std::size_t positions;  // of the draw that its triangles use
    std::size_t lo, hi;     // the vertex ids they use
    Viewport viewport;
    int clipX0, clipX1, clipY0, clipY1;  // shaded: the viewport within the attachment
    int writeX0, writeX1;                // written: within the scissor
    bool drawsNothing;
    int threads;
};

struct Scratch {
    std::vector<float> vertices;
    std::vector<std::uint32_t> counts;  // per thread and band
    std::vector<std::uint32_t> bins;    // item numbers, band by band
    std::vector<std::size_t> binStarts;
    std::vector<QuadRibbon> ribbons;
    std::vector<RowRange> ribbonRows;
    std::vector<DrawCommand> joined;  // draws run as one
    // Each joined draw's plan and rows of quads, found side by side.
    std::vector<std::optional<DrawPlan>> joinedPlans;
    std::vector<std::vector<QuadRibbon>> joinedRibbons;
};

// Checks a draw's arguments and works out what it covers; nothing when the
// draw is skipped (the caller then clears, if it was to).
std::optional<DrawPlan> planDraw(const DrawCommand& draw, const Target& target, int threads, bool clears) {
    if (!draw.pipeline) return std::nullopt;
    const Function& vf = draw.pipeline->vertexFunction();
    const Function& ff = draw.pipeline->fragmentFunction();
    const std::size_t count = draw.indexed ? draw.indexCount : draw.vertexCount;
    const bool strip = draw.primitiveType == PrimitiveType::triangleStrip;
    DrawPlan plan{};
    plan.triangles = strip ? (count >= 3 ? count - 2 : 0) : count / 3;
    if (plan.triangles == 0) return std::nullopt;
    plan.positions = strip ? count : plan.triangles * 3;

    // Which vertex ids the triangles use.
    if (draw.indexed) {
        const std::size_t size = draw.indexType == IndexType::uint16 ? 2 : 4;
        if (!draw.indexBuffer || draw.indexBufferOffset > draw.indexBuffer->length() ||
            (draw.indexBuffer->length() - draw.indexBufferOffset) / size < plan.positions) {
            return std::nullopt;
        }
    } else if (draw.vertexStart + plan.positions - 1 < draw.vertexStart ||
               draw.vertexStart + plan.positions - 1 > 0xFFFFFFFEu) {
        return std::nullopt;
    }
    plan.lo = draw.vertexStart, plan.hi = draw.vertexStart + plan.positions - 1;
    if (draw.indexed) {
        const Primitives primitives(draw);
        std::size_t lo = SIZE_MAX, hi = 0;
        const auto n = static_cast<long long>(plan.positions);
#pragma omp parallel for schedule(static) num_threads(threads) if (n > 65536) reduction(min : lo) reduction(max : hi)
        for (long long i = 0; i < n; ++i) {
            const std::size_t id = primitives.id(static_cast<std::size_t>(i));
            lo = std::min(lo, id);
            hi = std::max(hi, id);
        }
        plan.lo = lo, plan.hi = hi;
    }
    if (!draw.vertex.fits(vf, plan.hi + 1) || !draw.fragment.fits(ff, 0)) return std::nullopt;

    // Primitives are clipped to the viewport and the attachment, and write
    // only inside the scissor.
    const Viewport vp = draw.viewport.value_or(Viewport{0, 0, double(target.width), double(target.height), 0, 1});
    plan.viewport = vp;
    const double vx0 = std::max(0.0, std::min(vp.originX, vp.originX + vp.width));
    const double vx1 = std::min(double(target.width), std::max(vp.originX, vp.originX + vp.width));
    const double vy0 = std::max(0.0, std::min(vp.originY, vp.originY + vp.height));
    const double vy1 = std::min(double(target.height), std::max(vp.originY, vp.originY + vp.height));
    if (!(vx0 < vx1) || !(vy0 < vy1)) return std::nullopt;
    plan.clipX0 = static_cast<int>(std::ceil(vx0 - 0.5)), plan.clipX1 = static_cast<int>(std::ceil(vx1 - 0.5));
    plan.clipY0 = static_cast<int>(std::ceil(vy0 - 0.5)), plan.clipY1 = static_cast<int>(std::ceil(vy1 - 0.5));
    plan.writeX0 = plan.clipX0, plan.writeX1 = plan.clipX1;
    if (draw.scissor) {
        const auto& s = *draw.scissor;
        const auto limit = [](std::size_t v, int bound) { return static_cast<int>(std::min<std::size_t>(v, bound)); };
        plan.writeX0 = std::max(plan.writeX0, limit(s.x, target.width));
        plan.writeX1 = std::min(plan.writeX1, limit(s.x + std::min<std::size_t>(s.width, target.width), target.width));
        plan.clipY0 = std::max(plan.clipY0, limit(s.y, target.height));
        plan.clipY1 = std::min(plan.clipY1, limit(s.y + std::min<std::size_t>(s.height, target.height), target.height));
    }
    plan.drawsNothing = plan.clipX0 >= plan.clipX1 || plan.clipY0 >= plan.clipY1 || plan.writeX0 >= plan.writeX1;
    if (plan.drawsNothing && !clears) return std::nullopt;

    // Small passes stay on one thread.
    const long long pixels = clears ? static_cast<long long>(target.width) * target.height
                                    : static_cast<long long>(plan.clipX1 - plan.clipX0) * (plan.clipY1 - plan.clipY0);
    plan.threads = pixels < kOneThreadPixels ? 1 : threads;
    return plan;
}

// The vertex stage, then to window coordinates: x, y and the varyings of
// every vertex id from plan.lo to plan.hi, `2 + varyings` floats each.
const float* shadeVertices(const DrawCommand& draw, const DrawPlan& plan, Scratch& scratch) {
    const Function& vf = draw.pipeline->vertexFunction();
    const std::size_t shaded = plan.hi - plan.lo + 1;
    const std::uint32_t varyings = vf.varyingCount();
    const std::uint32_t stride = 2 + varyings, shaderStride = 4 + varyings;
    // Grown, never shrunk: a pass that shades fewer vertices than the one
    // before neither frees them nor has the next one clear them again.
    if (scratch.vertices.size() < shaded * stride) scratch.vertices.resize(shaded * stride);
    float* vertices = scratch.vertices.data();
    const shader::Arguments vertexArgs = draw.vertex.arguments();
    const Viewport& vp = plan.viewport;
    constexpr std::size_t kVertexChunk = 1024;
    const auto vertexChunks = static_cast<long long>((shaded + kVertexChunk - 1) / kVertexChunk);
#pragma omp parallel for schedule(dynamic, 4) num_threads(plan.threads) if (vertexChunks > 8)
    for (long long c = 0; c < vertexChunks; ++c) {
        float shadedRecords[kVertexChunk * (4 + kMaxVaryings)];
        const std::size_t first = static_cast<std::size_t>(c) * kVertexChunk;
        const std::size_t n = std::min(kVertexChunk, shaded - first);
        vf.vertexEntry()(vertexArgs, static_cast<std::uint32_t>(plan.lo + first), static_cast<std::uint32_t>(n),
                         shadedRecords, shaderStride);
        float* out = vertices + first * stride;
        const float* in = shadedRecords;
        for (std::size_t i = 0; i < n; ++i, out += stride, in += shaderStride) {
            const double w = in[3];
            if (!(w > 0.0) || !std::isfinite(w)) {
                out[0] = out[1] = NAN;
                continue;
            }
            const double nx = w == 1.0 ? in[0] : in[0] / w, ny = w == 1.0 ? in[1] : in[1] / w;
            out[0] = static_cast<float>(vp.originX + (nx + 1.0) * 0.5 * vp.width);
            out[1] = static_cast<float>(vp.originY + (1.0 - ny) * 0.5 * vp.height);
            for (std::uint32_t k = 0; k < varyings; ++k) out[2 + k] = in[4 + k];
        }
    }
    return vertices;
}

// The rows an item whose vertices span these bounds can touch: nothing for
// NaN or bounds outside what the draw shades and writes.
RowRange rowsWithin(const DrawPlan& plan, float minX, float maxX, float minY, float maxY) {
    if (plan.drawsNothing || !(minY <= maxY) || !(minX <= maxX) || maxX + 1.0f < static_cast<float>(plan.writeX0) ||
        minX - 1.0f > static_cast<float>(plan.writeX1) || maxY + 1.0f < static_cast<float>(plan.clipY0) ||
        minY - 1.0f > static_cast<float>(plan.clipY1))
        return {1, 0};
    // Within the clip rows now, so truncation floors.
    const float first = std::max(minY - 1.0f, static_cast<float>(plan.clipY0));
    const float last = std::min(maxY + 2.0f, static_cast<float>(plan.clipY1 - 1));
    return {static_cast<int>(first), static_cast<int>(last)};
}

// The items of a draw, each one's rows, and how each is drawn into a band.
template <typename RowsOf, typename DrawItem>
struct Items {
    std::size_t count;
    RowsOf rowsOf;      // (item) → RowRange
    DrawItem drawItem;  // (item, rowBegin, rowEnd, SpanBatch&)
};
template <typename RowsOf, typename DrawItem>
Items<RowsOf, DrawItem> itemsOf(std::size_t count, RowsOf rowsOf, DrawItem drawItem) {
    return {count, rowsOf, drawItem};
}

// Bands of rows that the threads take one at a time; they cover the clip
// rows, or every row when the draw also clears.
struct Bands {
    int first, last, height, count;
    std::uint64_t scale;  // row / height as a multiplication

    Bands(const DrawPlan& plan, const Target& target, bool clears) {
        first = clears ? 0 : plan.clipY0;
        last = clears ? target.height : plan.clipY1;
        const int rows = last - first;
        // Eight bands a thread at least, and bands small enough that a band's
        // clear and its draws meet in the core's cache.
        const int cacheRows =
            std::max<int>(1, static_cast<int>(kBandBytes / std::max<std::size_t>(target.bytesPerRow, 1)));
        height = std::max(4, std::min((rows + plan.threads * 8 - 1) / (plan.threads * 8), cacheRows));
        count = (rows + height - 1) / height;
        // Exact for rows and heights below 2^16 (bounded by the largest texture side).
        scale = ((std::uint64_t{1} << 40) + height - 1) / height;
    }
    int of(int row) const { return static_cast<int>((static_cast<std::uint64_t>(row - first) * scale) >> 40); }
};

// Lays out each band's items in draw order: counted per thread, then laid
// out band by band, each thread's share after the threads before it.
template <typename ItemSet>
void binItems(const ItemSet& items, const Bands& bands, int threads, Scratch& scratch) {
    const long long itemCount = static_cast<long long>(items.count);
    const int parts = itemCount > 4096 ? threads : 1;
    scratch.counts.assign(static_cast<std::size_t>(parts) * bands.count, 0);
    // Visits (band, item) for every band that each item of a part touches,
    // the part's items in order; the parts share the threads.
    auto forEachBandOfEachItem = [&](auto&& visit) {
#pragma omp parallel for schedule(static) num_threads(parts) if (parts > 1)
        for (int part = 0; part < parts; ++part) {
            std::uint32_t* counters = scratch.counts.data() + static_cast<std::size_t>(part) * bands.count;
            const long long begin = itemCount * part / parts, end = itemCount * (part + 1) / parts;
            for (long long t = begin; t < end; ++t) {
                const RowRange rows = items.rowsOf(static_cast<std::size_t>(t));
                if (rows.first > rows.last) continue;
                for (int b = bands.of(rows.first), bLast = bands.of(rows.last); b <= bLast; ++b)
                    visit(counters[b], static_cast<std::uint32_t>(t));
            }
        }
    };
    forEachBandOfEachItem([](std::uint32_t& count, std::uint32_t) { ++count; });
    scratch.binStarts.assign(static_cast<std::size_t>(bands.count) + 1, 0);
    std::size_t total = 0;
    for (int b = 0; b < bands.count; ++b) {
        scratch.binStarts[b] = total;
        for (int part = 0; part < parts; ++part) {
            std::uint32_t& c = scratch.counts[static_cast<std::size_t>(part) * bands.count + b];
            const std::uint32_t n = c;
            c = static_cast<std::uint32_t>(total);  // now where the part's share starts
            total += n;
        }
    }
    scratch.binStarts[bands.count] = total;
    scratch.bins.resize(total);
    std::uint32_t* bins = scratch.bins.data();
    forEachBandOfEachItem([bins](std::uint32_t& cursor, std::uint32_t t) { bins[cursor++] = t; });
}

// Draws each band's items over the threads; when `clear` is given, each band
// also clears its rows of the whole attachment, storing the clear colour only
// where the draw leaves gaps (one trip through memory instead of two).
template <typename ItemSet>
void drawBands(const ItemSet& items, const DrawSetup& setup, const DrawPlan& plan, const Bands& bands,
               const Target& target, const ClearColor* clear, const Scratch& scratch) {
    const std::uint32_t word = clear ? clearWord(*clear) : 0;
#pragma omp parallel for schedule(dynamic, 1) num_threads(plan.threads) if (bands.count > 1 && plan.threads > 1)
    for (int band = 0; band < bands.count; ++band) {
        const int rowBegin = bands.first + band * bands.height;
        const int rowEnd = std::min(bands.last, rowBegin + bands.height);
        const int drawBegin = std::max(rowBegin, plan.clipY0), drawEnd = std::min(rowEnd, plan.clipY1);
        const bool empty = drawBegin >= drawEnd || scratch.binStarts[band] == scratch.binStarts[band + 1];
        if (empty) {
            if (clear) clearRows(target, word, rowBegin, rowEnd);
            continue;
        }
        std::optional<ClearCoverage> coverage;
        if (clear) coverage.emplace(rowBegin, rowEnd - rowBegin, target.width, word);
        SpanBatch batch(setup, coverage ? &*coverage : nullptr);
        for (std::size_t i = scratch.binStarts[band]; i < scratch.binStarts[band + 1]; ++i) {
            items.drawItem(scratch.bins[i], drawBegin, drawEnd, batch);
        }
        batch.flush();
        if (coverage) coverage->fillGaps(target);
    }
}

template <typename ItemSet>
void drawItems(const ItemSet& items, const DrawSetup& setup, const DrawPlan& plan, const Target& target,
               const ClearColor* clear, Scratch& scratch) {
    const Bands bands(plan, target, clear != nullptr);
    binItems(items, bands, plan.threads, scratch);
    drawBands(items, setup, plan, bands, target, clear, scratch);
}

// Draws the rows of quads in scratch.ribbons, each across its row at once.
void drawRibbons(const DrawSetup& setup, const DrawPlan& plan, const Target& target, const ClearColor* clear,
                 Scratch& scratch) {
    const float* vertices = setup.vertices;
    const std::uint32_t stride = setup.stride;
    const std::size_t lo = plan.lo;
    const auto& list = scratch.ribbons;
    auto& rows = scratch.ribbonRows;
    rows.resize(list.size());
    const auto count = static_cast<long long>(list.size());
#pragma omp parallel for schedule(static) num_threads(plan.threads) if (count > 256)
    for (long long r = 0; r < count; ++r) {
        const QuadRibbon& ribbon = list[static_cast<std::size_t>(r)];
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (std::uint32_t k = 0; k < 2 * ribbon.pairs; ++k) {
            const float* p = vertices + static_cast<std::size_t>(ribbon.id(k) - static_cast<std::int64_t>(lo)) * stride;
            minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
        }
        RowRange range = rowsWithin(plan, minX, maxX, minY, maxY);
        // Within the guard band, the rows whose centres its snapped corners
        // span: a row of cells as built then falls in one band alone.
        if (std::fabs(minY) <= kGuardBand && std::fabs(maxY) <= kGuardBand) {
            range.first = static_cast<int>(std::max<std::int64_t>(range.first, firstCentre(snap(minY))));
            range.last = static_cast<int>(std::min<std::int64_t>(range.last, lastCentre(snap(maxY))));
        }
        rows[static_cast<std::size_t>(r)] = range;
    }
    drawItems(itemsOf(
                  list.size(), [&](std::size_t r) { return rows[r]; },
                  [&](std::size_t r, int rowBegin, int rowEnd, SpanBatch& batch) {
                      static thread_local RibbonScratch ribbonScratch;
                      drawRibbonRows(setup, list[r], lo, rowBegin, rowEnd, batch, ribbonScratch);
                  }),
              setup, plan, target, clear, scratch);
}

// Draws a strip made of rows of quads (a mesh, a quad) across each row of
// quads at once. False, with nothing drawn, for a strip of another shape.
bool drawQuadRibbons(const Primitives& primitives, const DrawSetup& setup, const DrawPlan& plan,
                     const Target& target, const ClearColor* clear, Scratch& scratch) {
    scratch.ribbons.clear();
    if (!findQuadRibbons(primitives, plan.positions, scratch.ribbons)) return false;
    drawRibbons(setup, plan, target, clear, scratch);
    return true;
}

// Draws the draw's triangles one by one.
void drawTriangles(const Primitives& primitives, const DrawSetup& setup, const DrawPlan& plan,
                   const Target& target, const ClearColor* clear, Scratch& scratch) {
    const float* vertices = setup.vertices;
    const std::uint32_t stride = setup.stride;
    const std::size_t lo = plan.lo;
    auto corners = [&](std::size_t t, std::uint32_t (&corner)[3]) {
        const std::size_t position = primitives.firstPosition(t);
        for (int k = 0; k < 3; ++k) corner[k] = static_cast<std::uint32_t>(primitives.id(position + k) - lo);
    };
    drawItems(itemsOf(
                  plan.triangles,
                  [&](std::size_t t) {
                      std::uint32_t corner[3];
                      corners(t, corner);
                      float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
                      for (auto c : corner) {
                          const float* p = vertices + static_cast<std::size_t>(c) * stride;
                          minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
                          minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
                      }
                      return rowsWithin(plan, minX, maxX, minY, maxY);
                  },
                  [&](std::size_t t, int rowBegin, int rowEnd, SpanBatch& batch) {
                      std::uint32_t corner[3];
                      corners(t, corner);
                      drawTriangle(setup, corner, rowBegin, rowEnd, batch);
                  }),
              setup, plan, target, clear, scratch);
}

// What the bands of a draw share: its shaded vertices and its fragment stage.
DrawSetup setUpDraw(const DrawCommand& draw, const DrawPlan& plan, const Target& target,
                    const shader::Arguments& fragmentArgs, Scratch& scratch) {
    const Function& ff = draw.pipeline->fragmentFunction();
    return {&target,
            Blend(draw.pipeline->colorAttachment()),
            ff.fragmentEntry(),
            &fragmentArgs,
            ff.varyingCount(),
            shadeVertices(draw, plan, scratch),
            2 + draw.pipeline->vertexFunction().varyingCount(),
            plan.clipX0,
            plan.clipX1,
            plan.writeX0,
            plan.writeX1,
            ff.takesPixelVaryings()};
}

// Runs one draw; when `clear` is given, the draw's bands also clear the
// attachment. Returns whether it did the clear: a draw skipped early leaves
// it to the caller.
bool runDraw(const DrawCommand& draw, const Target& target, int threads, Scratch& scratch, const ClearColor* clear) {
    const auto planned = planDraw(draw, target, threads, clear != nullptr);
    if (!planned) return false;
    const DrawPlan& plan = *planned;
    const shader::Arguments fragmentArgs = draw.fragment.arguments();
    const DrawSetup setup = setUpDraw(draw, plan, target, fragmentArgs, scratch);
    const Primitives primitives(draw);
    if (!primitives.strip() || !drawQuadRibbons(primitives, setup, plan, target, clear, scratch))
        drawTriangles(primitives, setup, plan, target, clear, scratch);
    return clear != nullptr;
}

// Whether two stages read the same arguments: the same buffers at the same
// offsets (or the same copied bytes), textures and samplers.
bool sameBindings(const StageBindings& a, const StageBindings& b) {
    for (std::size_t i = 0; i < a.buffers.size(); ++i) {
        const BufferSlot &x = a.buffers[i], &y = b.buffers[i];
        if (x.buffer != y.buffer || x.offset != y.offset || x.bytes != y.bytes || x.bytesLength != y.bytesLength)
            return false;
    }
    return a.textures == b.textures && a.samplers == b.samplers;
}

// Whether two draws differ in nothing but which indices of one index buffer
// they draw as a strip: then each pixel gets the same as from the one and
// then the other when the two are drawn band by band together.
bool joinable(const DrawCommand& a, const DrawCommand& b) {
    return a.pipeline && a.pipeline == b.pipeline && a.primitiveType == PrimitiveType::triangleStrip &&
           b.primitiveType == PrimitiveType::triangleStrip && a.indexed && b.indexed &&
           a.indexBuffer == b.indexBuffer && a.indexType == b.indexType && a.viewport == b.viewport &&
           a.scissor == b.scissor && sameBindings(a.vertex, b.vertex) &&
           sameBindings(a.fragment, b.fragment);
}

// Runs joinable draws (a mesh's rows drawn piece by piece) as one: their
// vertices shaded once, their rows of quads binned into the same bands in
// draw order. False, with nothing drawn, when one of them is not made of
// rows of quads.
bool runJoinedDraws(const std::vector<DrawCommand>& draws, const Target& target, int threads, Scratch& scratch) {
    // Each draw's indices are read on a thread of its own (a mesh's pieces:
    // some 0.2 ms each), then the draws are taken in order.
    const auto count = static_cast<long long>(draws.size());
    auto& plans = scratch.joinedPlans;
    auto& ribbons = scratch.joinedRibbons;
    plans.resize(draws.size());
    if (ribbons.size() < draws.size()) ribbons.resize(draws.size());
    bool quads = true;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (count > 1) reduction(&& : quads)
    for (long long i = 0; i < count; ++i) {
        const DrawCommand& draw = draws[static_cast<std::size_t>(i)];
        auto& plan = plans[static_cast<std::size_t>(i)];
        auto& found = ribbons[static_cast<std::size_t>(i)];
        found.clear();
        plan = planDraw(draw, target, threads, false);
        if (plan && !findQuadRibbons(Primitives(draw), plan->positions, found)) quads = false;
    }
    if (!quads) return false;
    std::optional<DrawPlan> joined;
    const DrawCommand* first = nullptr;
    scratch.ribbons.clear();
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const auto& plan = plans[i];
        if (!plan) continue;
        scratch.ribbons.insert(scratch.ribbons.end(), ribbons[i].begin(), ribbons[i].end());
        if (!joined) {
            joined = plan, first = &draws[i];
        } else {
            // The same viewport, scissor and attachment: the same clip and
            // threads; the vertices of every draw.
            joined->lo = std::min(joined->lo, plan->lo), joined->hi = std::max(joined->hi, plan->hi);
        }
    }
    if (!joined) return true;
    const shader::Arguments fragmentArgs = first->fragment.arguments();
    const DrawSetup setup = setUpDraw(*first, *joined, target, fragmentArgs, scratch);
    drawRibbons(setup, *joined, target, nullptr, scratch);
    return true;
}

void clearTarget(const Target& target, const ClearColor& color, int threads) {
    const std::uint32_t word = clearWord(color);
    const bool spread = static_cast<long long>(target.width) * target.height >= kOneThreadPixels;
#pragma omp parallel for schedule(static) num_threads(threads) if (spread)
    for (int y = 0; y < target.height; ++y) clearRows(target, word, y, y + 1);
}

}  // namespace

// An indirect draw with the count and first index its buffer holds now;
// absent when the arguments do not fit or draw nothing.
std::optional<DrawCommand> resolveIndirect(const DrawCommand& draw) {
    if (!draw.indirectBuffer) return draw;
    DrawIndexedPrimitivesIndirectArguments args;
    const auto& buffer = *draw.indirectBuffer;
    if (draw.indirectBufferOffset > buffer.length() || buffer.length() - draw.indirectBufferOffset < sizeof args)
        return std::nullopt;
    std::memcpy(&args, static_cast<const std::uint8_t*>(buffer.contents()) + draw.indirectBufferOffset, sizeof args);
    if (args.instanceCount == 0 || args.indexCount == 0 || args.baseVertex != 0) return std::nullopt;
    DrawCommand resolved = draw;
    resolved.indirectBuffer = nullptr;
    resolved.indexCount = args.indexCount;
    resolved.indexBufferOffset += std::size_t{args.indexStart} * (draw.indexType == IndexType::uint16 ? 2 : 4);
    return resolved;
}

void runRenderPass(const RenderPassRecord& pass, int threads) {
    const auto& attachment = pass.descriptor.colorAttachments[0];
    if (!attachment.texture) return;
    Texture& texture = *attachment.texture;
    const Target target{texture.storage(), texture.storageBytesPerRow(), static_cast<int>(texture.width()),
                        static_cast<int>(texture.height())};
    bool clearPending = attachment.loadAction == LoadAction::clear;
    // One GPU thread runs every pass, so its scratch memory is reused from
    // pass to pass.
    static thread_local Scratch scratch;
    for (std::size_t i = 0; i < pass.draws.size();) {
        const auto draw = resolveIndirect(pass.draws[i++]);
        if (!draw) continue;
        // A run of draws that differ only in their indices (the pieces of a
        // mesh) is drawn as one.
        auto& run = scratch.joined;
        run.assign(1, *draw);
        while (!clearPending && i < pass.draws.size()) {
            const auto next = resolveIndirect(pass.draws[i]);
            if (next && !joinable(*draw, *next)) break;
            if (next) run.push_back(*next);
            ++i;
        }
        if (run.size() > 1 && runJoinedDraws(run, target, threads, scratch)) continue;
        for (const DrawCommand& each : run) {
            if (runDraw(each, target, threads, scratch, clearPending ? &attachment.clearColor : nullptr))
                clearPending = false;
        }
    }
    if (clearPending) clearTarget(target, attachment.clearColor, threads);
    texture.noteWritten();
}

}  // namespace mtl::detail
