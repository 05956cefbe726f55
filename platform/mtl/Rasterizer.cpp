#include "platform/mtl/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/mtl/SpanWriter.h"

namespace mtl::detail {
namespace {

using shader::kMaxSpan;
using shader::kMaxVaryings;

// Vertices farther than this from the origin (in pixels) are clipped away
// before snapping, which keeps the edge arithmetic inside 64 bits.
constexpr double kGuardBand = 1 << 21;
constexpr int kSubBits = 8;
constexpr std::int64_t kSub = 1 << kSubBits;  // subpixels per pixel
// Triangles within this many pixels on each side take the short path of
// per-pixel edge tests in 32 bits (a mesh's cells); larger ones solve each
// row's span.
constexpr std::int64_t kSmallSide = 32;
// A pass over fewer pixels than this runs on one thread: spreading it costs
// more than it saves (a loupe, a thumbnail).
constexpr long long kOneThreadPixels = 64 * 1024;
// The most bytes of target a band holds.
constexpr std::size_t kBandBytes = 512 * 1024;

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
};

// Spans waiting for one call of the fragment function: up to kMaxSpan pixels
// of any rows of a band, shaded together and then written in order.
class SpanBatch {
public:
    // With `coverage`, the spans are the first the band's pixels get after a
    // clear that has not been stored.
    SpanBatch(const DrawSetup& d, ClearCoverage* coverage) : d_(d), coverage_(coverage) {}

    // The varyings of a new span (its start values, then its steps), to fill in.
    float* add(int x, int y, int count) {
        if (pixels_ + count > kMaxSpan) flush();
        float* varyings = varyings_ + static_cast<std::size_t>(spans_) * 2 * kMaxVaryings;
        records_[spans_] = {x, y, count, varyings, varyings + kMaxVaryings};
        ++spans_;
        pixels_ += count;
        return varyings;
    }

    void flush() {
        if (spans_ == 0) return;
        d_.fragment(*d_.fragmentArgs, records_, spans_, out_);
        const std::uint32_t* colors = out_;
        for (int i = 0; i < spans_; ++i) {
            const auto& span = records_[i];
            // Pixels outside the scissor were shaded (so every span starts
            // where the triangle does) but are not written.
            const int from = std::max(span.x, d_.writeX0), to = std::min(span.x + span.count, d_.writeX1);
            if (from < to) {
                if (coverage_) {
                    coverage_->writeSpan(*d_.target, d_.blend, from, span.y, to - from, colors + (from - span.x));
                } else {
                    writeSpan(*d_.target, d_.blend, from, span.y, to - from, colors + (from - span.x));
                }
            }
            colors += span.count;
        }
        spans_ = 0;
        pixels_ = 0;
    }

private:
    const DrawSetup& d_;
    ClearCoverage* coverage_;
    shader::FragmentSpan records_[kMaxSpan];
    float varyings_[kMaxSpan * 2 * kMaxVaryings];
    std::uint32_t out_[kMaxSpan];
    int spans_ = 0;
    int pixels_ = 0;
};

// Linear varyings of one triangle: a(x, y) = base + dx (x − x0) + dy (y − y0).
struct Planes {
    float x0 = 0, y0 = 0;
    float base[kMaxVaryings] = {}, dx[kMaxVaryings] = {}, dy[kMaxVaryings] = {};
};

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Queues the covered pixels [xBegin, xEnd) of row y, in spans of at most
// kMaxSpan pixels that start where the triangle's row starts.
void emitRow(const DrawSetup& d, const Planes& planes, int y, int xBegin, int xEnd, SpanBatch& batch) {
    const float cy = static_cast<float>(y) + 0.5f - planes.y0;
    for (int x = xBegin; x < xEnd; x += kMaxSpan) {
        const int count = std::min(kMaxSpan, xEnd - x);
        if (x + count <= d.writeX0 || x >= d.writeX1) continue;
        float* varyings = batch.add(x, y, count);
        const float cx = static_cast<float>(x) + 0.5f - planes.x0;
        for (std::uint32_t k = 0; k < d.varyings; ++k) {
            varyings[k] = planes.base[k] + planes.dx[k] * cx + planes.dy[k] * cy;
            varyings[kMaxVaryings + k] = planes.dx[k];
        }
    }
}

// An edge of a triangle in snapped coordinates: a pixel centre (X, Y) is
// inside when E = dx (Y − ay) − dy (X − ax) is > 0, or ≥ 0 on a top or left
// edge (so an edge shared by two triangles covers each centre on it once).
struct Edge {
    std::int64_t ax, ay, dx, dy;
    bool inclusive;
};

// Covers rows [rowBegin, rowEnd) of a triangle given in snapped coordinates.
void fillTriangle(const DrawSetup& d, const Planes& planes, const std::int64_t (&X)[3], const std::int64_t (&Y)[3],
                  int rowBegin, int rowEnd, SpanBatch& batch) {
    std::int64_t x[3] = {X[0], X[1], X[2]};
    std::int64_t yv[3] = {Y[0], Y[1], Y[2]};
    const std::int64_t area = (x[1] - x[0]) * (yv[2] - yv[0]) - (yv[1] - yv[0]) * (x[2] - x[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(x[1], x[2]);
        std::swap(yv[1], yv[2]);
    }
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const std::int64_t dx = x[j] - x[i], dy = yv[j] - yv[i];
        // With y growing downward and this winding, top edges run to the
        // right and left edges run upward.
        edges[i] = {x[i], yv[i], dx, dy, dy < 0 || (dy == 0 && dx > 0)};
    }
    const std::int64_t minY = std::min({yv[0], yv[1], yv[2]}), maxY = std::max({yv[0], yv[1], yv[2]});
    const std::int64_t minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
    // Rows and columns whose centres (p + ½) lie within the bounds (256
    // subpixels a pixel: the divisions are shifts).
    auto firstCentre = [](std::int64_t v) { return -((kSub / 2 - v) >> kSubBits); };
    auto lastCentre = [](std::int64_t v) { return (v - kSub / 2) >> kSubBits; };
    const int y0 = static_cast<int>(std::max<std::int64_t>(firstCentre(minY), rowBegin));
    const int y1 = static_cast<int>(std::min<std::int64_t>(lastCentre(maxY) + 1, rowEnd));
    const int c0 = static_cast<int>(std::max<std::int64_t>(firstCentre(minX), d.clipX0));
    const int c1 = static_cast<int>(std::min<std::int64_t>(lastCentre(maxX) + 1, d.clipX1));
    if (y0 >= y1 || c0 >= c1) return;

    if (maxX - minX <= kSmallSide * kSub && maxY - minY <= kSmallSide * kSub) {
        // Every vertex lies within kSmallSide + 1 pixels of the first centre,
        // so the edge functions relative to it fit in 32 bits: step them
        // across the few pixels of the bounds.
        const std::int64_t originX = std::int64_t{c0} * kSub + kSub / 2, originY = std::int64_t{y0} * kSub + kSub / 2;
        std::int32_t rowStart[3], perColumn[3], perRow[3];
        for (int i = 0; i < 3; ++i) {
            const Edge& e = edges[i];
            rowStart[i] = static_cast<std::int32_t>(e.dx * (originY - e.ay) - e.dy * (originX - e.ax) + (e.inclusive ? 1 : 0));
            perColumn[i] = static_cast<std::int32_t>(-e.dy * kSub);
            perRow[i] = static_cast<std::int32_t>(e.dx * kSub);
        }
        for (int py = y0; py < y1; ++py) {
            std::int32_t e0 = rowStart[0], e1 = rowStart[1], e2 = rowStart[2];
            int left = -1, right = -1;
            for (int px = c0; px < c1; ++px) {
                if (e0 > 0 && e1 > 0 && e2 > 0) {
                    if (left < 0) left = px;
                    right = px + 1;
                } else if (left >= 0) {
                    break;  // the covered pixels of a row are contiguous
                }
                e0 += perColumn[0], e1 += perColumn[1], e2 += perColumn[2];
            }
            if (left >= 0) emitRow(d, planes, py, left, right, batch);
            for (int i = 0; i < 3; ++i) rowStart[i] += perRow[i];
        }
        return;
    }

    for (int py = y0; py < y1; ++py) {
        const std::int64_t cy = static_cast<std::int64_t>(py) * kSub + kSub / 2;
        std::int64_t left = c0, right = c1;  // [left, right)
        for (const Edge& e : edges) {
            // E(X) at X = 256 px + 128, solved for the pixels where it holds.
            const std::int64_t k = e.dx * (cy - e.ay) + e.dy * e.ax;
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
            if (left >= right) break;
        }
        if (left < right) emitRow(d, planes, py, static_cast<int>(left), static_cast<int>(right), batch);
    }
}

struct Point2 {
    double x, y;
};

// Keeps the part of a convex polygon on the inner side of one guard-band line.
int clipPolygon(const Point2* in, int n, Point2* out, int axis, double limit, bool keepBelow) {
    int m = 0;
    auto inside = [&](const Point2& p) { return keepBelow ? (axis ? p.y : p.x) <= limit : (axis ? p.y : p.x) >= limit; };
    for (int i = 0; i < n; ++i) {
        const Point2& a = in[i];
        const Point2& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        if (ia != ib) {
            const double av = axis ? a.y : a.x, bv = axis ? b.y : b.x;
            const double t = (limit - av) / (bv - av);
            out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
    return m;
}

// Snaps to 1/256 pixel, rounding half away from zero (exact in double within
// the guard band).
inline std::int64_t snap(double value) {
    const double v = value * static_cast<double>(kSub);
    return static_cast<std::int64_t>(v + (v >= 0 ? 0.5 : -0.5));
}

void drawTriangle(const DrawSetup& d, const std::uint32_t (&corner)[3], int rowBegin, int rowEnd, SpanBatch& batch) {
    const float* v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = d.vertices + static_cast<std::size_t>(corner[i]) * d.stride;
        if (!std::isfinite(v[i][0]) || !std::isfinite(v[i][1])) return;
    }
    Planes planes;
    planes.x0 = v[0][0];
    planes.y0 = v[0][1];
    const float ux = v[1][0] - v[0][0], uy = v[1][1] - v[0][1], wx = v[2][0] - v[0][0], wy = v[2][1] - v[0][1];
    const float area = ux * wy - wx * uy;
    if (area == 0.0f || !std::isfinite(area)) return;
    const float inverse = 1.0f / area;
    for (std::uint32_t k = 0; k < d.varyings; ++k) {
        const float a0 = v[0][2 + k], da1 = v[1][2 + k] - a0, da2 = v[2][2 + k] - a0;
        planes.base[k] = a0;
        planes.dx[k] = (da1 * wy - da2 * uy) * inverse;
        planes.dy[k] = (da2 * ux - da1 * wx) * inverse;
    }
    const bool inGuard = std::all_of(v, v + 3, [](const float* q) {
        return std::fabs(q[0]) <= kGuardBand && std::fabs(q[1]) <= kGuardBand;
    });
    if (inGuard) {
        const std::int64_t X[3] = {snap(v[0][0]), snap(v[1][0]), snap(v[2][0])};
        const std::int64_t Y[3] = {snap(v[0][1]), snap(v[1][1]), snap(v[2][1])};
        fillTriangle(d, planes, X, Y, rowBegin, rowEnd, batch);
        return;
    }
    // Clip to the guard band and draw the remaining polygon as a fan; its new
    // edges lie far outside any target.
    Point2 a[9], b[9];
    for (int i = 0; i < 3; ++i) a[i] = {v[i][0], v[i][1]};
    int n = clipPolygon(a, 3, b, 0, -kGuardBand, false);
    n = clipPolygon(b, n, a, 0, kGuardBand, true);
    n = clipPolygon(a, n, b, 1, -kGuardBand, false);
    n = clipPolygon(b, n, a, 1, kGuardBand, true);
    for (int i = 1; i + 1 < n; ++i) {
        const std::int64_t X[3] = {snap(a[0].x), snap(a[i].x), snap(a[i + 1].x)};
        const std::int64_t Y[3] = {snap(a[0].y), snap(a[i].y), snap(a[i + 1].y)};
        fillTriangle(d, planes, X, Y, rowBegin, rowEnd, batch);
    }
}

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

struct Scratch {
    std::vector<float> vertices;
    std::vector<std::uint32_t> counts;  // per thread and band
    std::vector<std::uint32_t> bins;    // triangle numbers, band by band
    std::vector<std::size_t> binStarts;
};

// Rows a triangle can touch, or an empty range for one that cannot be drawn.
struct RowRange {
    int first, last;  // inclusive
};

// Runs one draw; when `clear` is given, each band also clears its rows of the
// whole attachment, storing the clear colour only where the draw leaves gaps
// (one trip through memory instead of two). Returns whether it did the
// clear: a draw skipped early leaves it to the caller.
bool runDraw(const DrawCommand& draw, const Target& target, int threads, Scratch& scratch, const ClearColor* clear) {
    if (!draw.pipeline) return false;
    const Function& vf = draw.pipeline->vertexFunction();
    const Function& ff = draw.pipeline->fragmentFunction();
    const std::size_t count = draw.indexed ? draw.indexCount : draw.vertexCount;
    const bool strip = draw.primitiveType == PrimitiveType::triangleStrip;
    const std::size_t triangles = strip ? (count >= 3 ? count - 2 : 0) : count / 3;
    if (triangles == 0) return false;
    const std::size_t used = strip ? count : triangles * 3;

    // Which vertex ids the triangles use.
    if (draw.indexed) {
        const std::size_t size = draw.indexType == IndexType::uint16 ? 2 : 4;
        if (!draw.indexBuffer || draw.indexBufferOffset > draw.indexBuffer->length() ||
            (draw.indexBuffer->length() - draw.indexBufferOffset) / size < used) {
            return false;
        }
    } else if (draw.vertexStart + used - 1 < draw.vertexStart || draw.vertexStart + used - 1 > 0xFFFFFFFEu) {
        return false;
    }
    const Primitives primitives(draw);
    std::size_t lo = draw.vertexStart, hi = draw.vertexStart + used - 1;
    if (draw.indexed) {
        lo = SIZE_MAX, hi = 0;
        const auto n = static_cast<long long>(used);
#pragma omp parallel for schedule(static) num_threads(threads) if (n > 65536) reduction(min : lo) reduction(max : hi)
        for (long long i = 0; i < n; ++i) {
            const std::size_t id = primitives.id(static_cast<std::size_t>(i));
            lo = std::min(lo, id);
            hi = std::max(hi, id);
        }
    }
    const std::size_t shaded = hi - lo + 1;
    if (!draw.vertex.fits(vf, hi + 1) || !draw.fragment.fits(ff, 0)) return false;

    // Primitives are clipped to the viewport and the attachment, and write
    // only inside the scissor.
    const Viewport vp = draw.viewport.value_or(Viewport{0, 0, double(target.width), double(target.height), 0, 1});
    const double vx0 = std::max(0.0, std::min(vp.originX, vp.originX + vp.width));
    const double vx1 = std::min(double(target.width), std::max(vp.originX, vp.originX + vp.width));
    const double vy0 = std::max(0.0, std::min(vp.originY, vp.originY + vp.height));
    const double vy1 = std::min(double(target.height), std::max(vp.originY, vp.originY + vp.height));
    if (!(vx0 < vx1) || !(vy0 < vy1)) return false;
    const int clipX0 = static_cast<int>(std::ceil(vx0 - 0.5)), clipX1 = static_cast<int>(std::ceil(vx1 - 0.5));
    int clipY0 = static_cast<int>(std::ceil(vy0 - 0.5)), clipY1 = static_cast<int>(std::ceil(vy1 - 0.5));
    int writeX0 = clipX0, writeX1 = clipX1;
    if (draw.scissor) {
        const auto& s = *draw.scissor;
        const auto limit = [](std::size_t v, int bound) { return static_cast<int>(std::min<std::size_t>(v, bound)); };
        writeX0 = std::max(writeX0, limit(s.x, target.width));
        writeX1 = std::min(writeX1, limit(s.x + std::min<std::size_t>(s.width, target.width), target.width));
        clipY0 = std::max(clipY0, limit(s.y, target.height));
        clipY1 = std::min(clipY1, limit(s.y + std::min<std::size_t>(s.height, target.height), target.height));
    }
    const bool drawsNothing = clipX0 >= clipX1 || clipY0 >= clipY1 || writeX0 >= writeX1;
    if (drawsNothing && !clear) return false;

    // Small passes stay on one thread.
    const long long pixels = clear ? static_cast<long long>(target.width) * target.height
                                   : static_cast<long long>(clipX1 - clipX0) * (clipY1 - clipY0);
    if (pixels < kOneThreadPixels) threads = 1;

    // Vertex stage, then to window coordinates: x, y and the varyings.
    const std::uint32_t varyings = vf.varyingCount();
    const std::uint32_t stride = 2 + varyings, shaderStride = 4 + varyings;
    scratch.vertices.resize(shaded * stride);
    float* vertices = scratch.vertices.data();
    const shader::Arguments vertexArgs = draw.vertex.arguments();
    constexpr std::size_t kVertexChunk = 1024;
    const auto vertexChunks = static_cast<long long>((shaded + kVertexChunk - 1) / kVertexChunk);
#pragma omp parallel for schedule(dynamic, 4) num_threads(threads) if (vertexChunks > 8)
    for (long long c = 0; c < vertexChunks; ++c) {
        float shadedRecords[kVertexChunk * (4 + kMaxVaryings)];
        const std::size_t first = static_cast<std::size_t>(c) * kVertexChunk;
        const std::size_t n = std::min(kVertexChunk, shaded - first);
        vf.vertexEntry()(vertexArgs, static_cast<std::uint32_t>(lo + first), static_cast<std::uint32_t>(n), shadedRecords,
                         shaderStride);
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

    const shader::Arguments fragmentArgs = draw.fragment.arguments();
    const DrawSetup setup{&target,       Blend(draw.pipeline->colorAttachment()), ff.fragmentEntry(), &fragmentArgs,
                          ff.varyingCount(), vertices, stride, clipX0, clipX1, writeX0, writeX1};
    auto corners = [&](std::size_t t, std::uint32_t (&corner)[3]) {
        const std::size_t position = primitives.firstPosition(t);
        for (int k = 0; k < 3; ++k) corner[k] = static_cast<std::uint32_t>(primitives.id(position + k) - lo);
    };

    // Bands of rows that the threads take one at a time. They cover the clip
    // rows, or every row when they also clear.
    const int bandFirst = clear ? 0 : clipY0, bandLast = clear ? target.height : clipY1;
    const int rowCount = bandLast - bandFirst;
    // Eight bands a thread at least, and bands small enough that a band's
    // clear and its draws meet in the core's cache.
    const int cacheRows = std::max<int>(1, static_cast<int>(kBandBytes / std::max<std::size_t>(target.bytesPerRow, 1)));
    const int bandHeight = std::max(4, std::min((rowCount + threads * 8 - 1) / (threads * 8), cacheRows));
    const int bands = (rowCount + bandHeight - 1) / bandHeight;
    auto rowsOf = [&](std::size_t t) -> RowRange {
        std::uint32_t corner[3];
        corners(t, corner);
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (auto c : corner) {
            const float* p = vertices + static_cast<std::size_t>(c) * stride;
            minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
        }
        // NaN, nothing within the written columns or rows: not drawn.
        if (drawsNothing || !(minY <= maxY) || !(minX <= maxX) || maxX + 1.0f < static_cast<float>(writeX0) ||
            minX - 1.0f > static_cast<float>(writeX1) || maxY + 1.0f < static_cast<float>(clipY0) ||
            minY - 1.0f > static_cast<float>(clipY1))
            return {1, 0};
        // Within the clip rows now, so truncation floors.
        const float first = std::max(minY - 1.0f, static_cast<float>(clipY0));
        const float last = std::min(maxY + 2.0f, static_cast<float>(clipY1 - 1));
        return {static_cast<int>(first), static_cast<int>(last)};
    };
    // row / bandHeight as a multiplication: exact for rows and heights below
    // 2^16 (bounded by the largest texture side).
    const std::uint64_t bandScale = ((std::uint64_t{1} << 40) + bandHeight - 1) / bandHeight;
    auto bandOf = [&](int row) {
        return static_cast<int>((static_cast<std::uint64_t>(row - bandFirst) * bandScale) >> 40);
    };

    // Each band's triangles in draw order: counted per thread, then laid out
    // band by band, each thread's share after the threads before it.
    const long long triangleCount = static_cast<long long>(triangles);
    const int parts = triangleCount > 4096 ? threads : 1;
    scratch.counts.assign(static_cast<std::size_t>(parts) * bands, 0);
    // Visits (band, triangle) for every band that each triangle of a part
    // touches, the part's triangles in order; the parts share the threads.
    auto forEachBandOfEachTriangle = [&](auto&& visit) {
#pragma omp parallel for schedule(static) num_threads(parts) if (parts > 1)
        for (int part = 0; part < parts; ++part) {
            std::uint32_t* counters = scratch.counts.data() + static_cast<std::size_t>(part) * bands;
            const long long begin = triangleCount * part / parts, end = triangleCount * (part + 1) / parts;
            for (long long t = begin; t < end; ++t) {
                const RowRange rows = rowsOf(static_cast<std::size_t>(t));
                if (rows.first > rows.last) continue;
                for (int b = bandOf(rows.first), bLast = bandOf(rows.last); b <= bLast; ++b)
                    visit(counters[b], static_cast<std::uint32_t>(t));
            }
        }
    };
    forEachBandOfEachTriangle([](std::uint32_t& count, std::uint32_t) { ++count; });
    scratch.binStarts.assign(static_cast<std::size_t>(bands) + 1, 0);
    std::size_t total = 0;
    for (int b = 0; b < bands; ++b) {
        scratch.binStarts[b] = total;
        for (int part = 0; part < parts; ++part) {
            std::uint32_t& c = scratch.counts[static_cast<std::size_t>(part) * bands + b];
            const std::uint32_t n = c;
            c = static_cast<std::uint32_t>(total);  // now where the part's share starts
            total += n;
        }
    }
    scratch.binStarts[bands] = total;
    scratch.bins.resize(total);
    std::uint32_t* bins = scratch.bins.data();
    forEachBandOfEachTriangle([bins](std::uint32_t& cursor, std::uint32_t t) { bins[cursor++] = t; });

    const std::uint32_t word = clear ? clearWord(*clear) : 0;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (bands > 1 && threads > 1)
    for (int band = 0; band < bands; ++band) {
        const int rowBegin = bandFirst + band * bandHeight;
        const int rowEnd = std::min(bandLast, rowBegin + bandHeight);
        const int drawBegin = std::max(rowBegin, clipY0), drawEnd = std::min(rowEnd, clipY1);
        const bool empty = drawBegin >= drawEnd || scratch.binStarts[band] == scratch.binStarts[band + 1];
        if (empty) {
            if (clear) clearRows(target, word, rowBegin, rowEnd);
            continue;
        }
        // The clear goes where the draw leaves gaps, in one trip through memory.
        std::optional<ClearCoverage> coverage;
        if (clear) coverage.emplace(rowBegin, rowEnd - rowBegin, target.width, word);
        SpanBatch batch(setup, coverage ? &*coverage : nullptr);
        for (std::size_t i = scratch.binStarts[band]; i < scratch.binStarts[band + 1]; ++i) {
            std::uint32_t corner[3];
            corners(scratch.bins[i], corner);
            drawTriangle(setup, corner, drawBegin, drawEnd, batch);
        }
        batch.flush();
        if (coverage) coverage->fillGaps(target);
    }
    return clear != nullptr;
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
    for (const auto& recorded : pass.draws) {
        const auto draw = resolveIndirect(recorded);
        if (draw && runDraw(*draw, target, threads, scratch, clearPending ? &attachment.clearColor : nullptr))
            clearPending = false;
    }
    if (clearPending) clearTarget(target, attachment.clearColor, threads);
    texture.noteWritten();
}

}  // namespace mtl::detail
