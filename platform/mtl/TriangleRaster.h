#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/mtl/PassRecord.h"
#include "platform/mtl/SpanWriter.h"

// Drawing one triangle of a draw into a band of rows: its set-up (snapped
// corners, edges, the planes of its varyings), its coverage and the spans it
// hands the fragment function. Internal to the rasteriser.
namespace mtl::detail {

using shader::kMaxSpan;
using shader::kMaxVaryings;

// Vertices farther than this from the origin (in pixels) are clipped away
// before snapping, which keeps the edge arithmetic inside 64 bits.
constexpr double kGuardBand = 1 << 21;
constexpr int kSubBits = 8;
constexpr std::int64_t kSub = 1 << kSubBits;  // subpixels per pixel

// Snaps to 1/256 pixel, rounding half away from zero (exact in double within
// the guard band).
inline std::int64_t snap(double value) {
    const double v = value * static_cast<double>(kSub);
    return static_cast<std::int64_t>(v + (v >= 0 ? 0.5 : -0.5));
}

// The first and last rows (or columns) whose pixel centres (p + ½) lie at or
// after, and at or before, a snapped coordinate (the divisions are shifts).
inline std::int64_t firstCentre(std::int64_t v) { return -((kSub / 2 - v) >> kSubBits); }
inline std::int64_t lastCentre(std::int64_t v) { return (v - kSub / 2) >> kSubBits; }

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Narrows [left, right) to the columns whose centres on the row at Y (snapped)
// an edge holds for: E(X) at X = 256 px + 128, solved. The edge gives its
// snapped start (ax, ay), its direction (dx, dy) and whether centres on it
// count (inclusive).
template <class SnappedEdge>
inline void boundByEdge(const SnappedEdge& e, std::int64_t Y, std::int64_t& left, std::int64_t& right) {
    const std::int64_t k = e.dx * (Y - e.ay) + e.dy * e.ax;
    if (e.dy == 0) {
        if (!(k > 0 || (e.inclusive && k == 0))) left = right;
    } else if (e.dy > 0) {
        const std::int64_t m = k - (kSub / 2) * e.dy, div = kSub * e.dy;
        right = std::min(right, e.inclusive ? floorDiv(m, div) + 1 : ceilDiv(m, div));
    } else {
        const std::int64_t ne = -e.dy;
        const std::int64_t m = -k - (kSub / 2) * ne, div = kSub * ne;
        left = std::max(left, e.inclusive ? ceilDiv(m, div) : floorDiv(m, div) + 1);
    }
}

// Everything a band needs to draw one draw call's triangles.
struct DrawSetup {
    const Target* target;
    Blend blend;
    shader::FragmentFunction* fragment;
    const shader::Arguments* fragmentArgs;
    std::uint32_t varyings;  // floats the fragment function reads
    const float* vertices;   // window x, y, then the varyings; `stride` floats each
    std::uint32_t stride;
    int clipX0, clipX1;    // columns shaded: the viewport within the attachment
    int writeX0, writeX1;  // columns written: those within the scissor
    // The fragment function takes its varyings pixel by pixel.
    bool pixelVaryings = false;
};

// Spans waiting for one call of the fragment function: up to kMaxSpan pixels
// of any rows of a band, shaded together and then written in order. Spans
// carry their varyings as a start and a step (add), or pixel by pixel
// (addPixels) for a function that takes pixel varyings.
class SpanBatch {
public:
    // With `coverage`, the spans are the first the band's pixels get after a
    // clear that has not been stored.
    SpanBatch(const DrawSetup& d, ClearCoverage* coverage) : d_(d), coverage_(coverage) {}

    // The varyings of a new span (its start values, then its steps), to fill in.
    float* add(int x, int y, int count);

    // The pixels still to come before the batch is shaded.
    int room() const { return kMaxSpan - pixels_; }
    // Room for `count` (≤ room()) more pixels of row y from x on, their
    // varyings given pixel by pixel: where varying 0 of the first goes,
    // varying k at + k × kMaxSpan. Continues the last span when it ends at x
    // on the same row.
    float* addPixels(int x, int y, int count) {
        float* slot = pixelVaryings_ + pixels_;
        if (x == runEndX_ && y == runY_) {
            records_[spans_ - 1].count += count;
        } else {
            records_[spans_++] = {x, y, count, slot, nullptr};
            runY_ = y;
        }
        runEndX_ = x + count;
        pixels_ += count;
        return slot;
    }

    void flush();

private:
    const DrawSetup& d_;
    ClearCoverage* coverage_;
    shader::FragmentSpan records_[kMaxSpan];
    float varyings_[kMaxSpan * 2 * kMaxVaryings];
    float pixelVaryings_[kMaxVaryings * kMaxSpan];
    std::uint32_t out_[kMaxSpan];
    int spans_ = 0;
    int pixels_ = 0;
    // Where the last span ends when it takes pixel varyings (the next one
    // from there on its row continues it); INT_MIN when it does not.
    int runEndX_ = INT_MIN, runY_ = 0;
};

// Linear varyings of one triangle: a(x, y) = base + dx (x − x0) + dy (y − y0)
// (only the draw's varyings are set).
struct Planes {
    float x0, y0;
    float base[kMaxVaryings], dx[kMaxVaryings], dy[kMaxVaryings];
};

// The planes of the triangle with these corners (window x, y, then the
// varyings); false for a triangle of no area (or none that can be measured).
bool makePlanes(const float* v0, const float* v1, const float* v2, std::uint32_t varyings, Planes& planes);

// Queues the covered pixels [xBegin, xEnd) of row y, in spans of at most
// kMaxSpan pixels that start where the triangle's row starts.
void emitRow(const DrawSetup& d, const Planes& planes, int y, int xBegin, int xEnd, SpanBatch& batch);

// The same pixels with their varyings pixel by pixel, only those written:
// pixel x of a span that starts at s has start(s) + step × (x − s), as the
// function would step them.
void emitPixelSpans(const DrawSetup& d, const Planes& planes, int y, int xBegin, int xEnd, SpanBatch& batch);

// Whether emitPixels can give [xBegin, xEnd) of a row as one span: all of it
// written, with room in the batch (a mesh's cell).
inline bool fitsOneSpan(const DrawSetup& d, int xBegin, int xEnd, const SpanBatch& batch) {
    return xEnd - xBegin <= batch.room() && xBegin >= d.writeX0 && xEnd <= d.writeX1;
}

// The first two varyings of `count` pixels of row y from xBegin on, pixel by
// pixel into a span's slots, from planes that have x0, y0, base, dx and dy
// (Planes, or a copy of its first two). With `room` for four slots, a run of
// at most four (a mesh cell's row) is written as four at once: the slots past
// it are the next pixels', written again when they come.
template <class TwoPlanes>
inline void writeTexCoords(const TwoPlanes& planes, int y, int xBegin, int count, float* slots, int room) {
    const float cy = static_cast<float>(y) + 0.5f - planes.y0;
    const float cx = static_cast<float>(xBegin) + 0.5f - planes.x0;
    const float u = planes.base[0] + planes.dx[0] * cx + planes.dy[0] * cy, du = planes.dx[0];
    const float v = planes.base[1] + planes.dx[1] * cx + planes.dy[1] * cy, dv = planes.dx[1];
    if (count <= 4 && room >= 4) {
        typedef float Float4 __attribute__((vector_size(16)));
        constexpr Float4 kSteps{0.0f, 1.0f, 2.0f, 3.0f};
        const Float4 us = Float4{u, u, u, u} + Float4{du, du, du, du} * kSteps;
        const Float4 vs = Float4{v, v, v, v} + Float4{dv, dv, dv, dv} * kSteps;
        std::memcpy(slots, &us, sizeof us);
        std::memcpy(slots + kMaxSpan, &vs, sizeof vs);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        slots[i] = u + du * f;
        slots[kMaxSpan + i] = v + dv * f;
    }
}

inline void emitPixels(const DrawSetup& d, const Planes& planes, int y, int xBegin, int xEnd, SpanBatch& batch) {
    const int count = xEnd - xBegin;
    if (!fitsOneSpan(d, xBegin, xEnd, batch)) return emitPixelSpans(d, planes, y, xBegin, xEnd, batch);
    const int room = batch.room();
    float* slots = batch.addPixels(xBegin, y, count);
    // Texture coordinates, the common case: both in one pass.
    if (d.varyings == 2) return writeTexCoords(planes, y, xBegin, count, slots, room);
    const float cy = static_cast<float>(y) + 0.5f - planes.y0;
    const float cx = static_cast<float>(xBegin) + 0.5f - planes.x0;
    for (std::uint32_t k = 0; k < d.varyings; ++k, slots += kMaxSpan) {
        const float start = planes.base[k] + planes.dx[k] * cx + planes.dy[k] * cy, step = planes.dx[k];
        for (int i = 0; i < count; ++i) slots[i] = start + step * static_cast<float>(i);
    }
}

// emitPixels when the function takes pixel varyings, else emitRow.
inline void emitCovered(const DrawSetup& d, const Planes& planes, int y, int xBegin, int xEnd, SpanBatch& batch) {
    if (d.pixelVaryings) {
        emitPixels(d, planes, y, xBegin, xEnd, batch);
    } else {
        emitRow(d, planes, y, xBegin, xEnd, batch);
    }
}

// Draws the triangle whose corners are these vertices of the draw into rows
// [rowBegin, rowEnd).
void drawTriangle(const DrawSetup& d, const std::uint32_t (&corner)[3], int rowBegin, int rowEnd, SpanBatch& batch);

// The triangles of a draw: where each one's corners are among the indices.
class Primitives {
public:
    explicit Primitives(const DrawCommand& draw) : draw_(draw) {
        if (draw.indexed) {
            indices_ = static_cast<const std::uint8_t*>(draw.indexBuffer->contents()) + draw.indexBufferOffset;
            indexSize_ = draw.indexType == IndexType::uint16 ? 2 : 4;
        }
    }

    // The vertex id at position `position` of the draw.
    std::size_t id(std::size_t position) const {
        if (!indices_) return draw_.vertexStart + position;
        if (indexSize_ == 2) {
            std::uint16_t value;
            std::memcpy(&value, indices_ + position * 2, 2);
            return value;
        }
        std::uint32_t value;
        std::memcpy(&value, indices_ + position * 4, 4);
        return value;
    }
    // The positions of triangle t's corners: a list takes three each, a
    // strip's triangle t joins positions t, t + 1, t + 2.
    std::size_t firstPosition(std::size_t t) const { return strip() ? t : t * 3; }
    bool strip() const { return draw_.primitiveType == PrimitiveType::triangleStrip; }

private:
    const DrawCommand& draw_;
    const std::uint8_t* indices_ = nullptr;
    std::size_t indexSize_ = 0;
};

}  // namespace mtl::detail
