#include "platform/mtl/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mtl::detail {
namespace {

using shader::kMaxSpan;
using shader::kMaxVaryings;

// Vertices farther than this from the origin (in pixels) are clipped away
// before snapping, which keeps the edge arithmetic inside 64 bits.
constexpr double kGuardBand = 1 << 21;
constexpr double kSubpixels = 256.0;

struct Target {
    std::uint8_t* data;
    std::size_t bytesPerRow;
    int width;
    int height;
};

using shader::Int4;
using shader::Vec4;

inline std::uint8_t toUnorm(float value) {
    // Also maps NaN to 0.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

// Clamps to 0 ... 1 (NaN to 0), as a unorm target takes its colours.
inline Vec4 saturate(Vec4 v) {
    const Vec4 zero{0, 0, 0, 0}, one{1, 1, 1, 1};
    v = v > zero ? v : zero;
    return v < one ? v : one;
}

inline Vec4 loadColor(const shader::float4& c) {
    Vec4 v;
    std::memcpy(&v, &c, 16);
    return v;
}

// Destination bytes B, G, R, A as R, G, B, A in 0 ... 1.
inline Vec4 loadPixel(const std::uint8_t* p) {
    return __builtin_shuffle(shader::texelBGRA(p), Int4{2, 1, 0, 3}) * (1.0f / 255.0f);
}

// R, G, B, A in 0 ... 1 into bytes B, G, R, A, rounding once.
inline void storePixel(std::uint8_t* p, Vec4 rgba) {
    shader::storeBytes(p, __builtin_shuffle(rgba, Int4{2, 1, 0, 3}) * 255.0f);
}

std::uint32_t clearWord(const ClearColor& color) {
    const std::uint8_t pixel[4] = {toUnorm(static_cast<float>(color.blue)), toUnorm(static_cast<float>(color.green)),
                                   toUnorm(static_cast<float>(color.red)), toUnorm(static_cast<float>(color.alpha))};
    std::uint32_t word;
    std::memcpy(&word, pixel, 4);
    return word;
}

void clearRows(const Target& target, std::uint32_t word, int rowBegin, int rowEnd) {
    for (int y = rowBegin; y < rowEnd; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(target.data + static_cast<std::size_t>(y) * target.bytesPerRow);
        std::fill(row, row + target.width, word);
    }
}

void clearTarget(const Target& target, const ClearColor& color, int threads) {
    const std::uint32_t word = clearWord(color);
#pragma omp parallel for schedule(static) num_threads(threads) if (target.height > 64)
    for (int y = 0; y < target.height; ++y) clearRows(target, word, y, y + 1);
}

enum class BlendMode { replace, sourceOver, general };

struct Blend {
    BlendMode mode = BlendMode::replace;
    BlendFactor srcRGB = BlendFactor::one, dstRGB = BlendFactor::zero;
    BlendFactor srcAlpha = BlendFactor::one, dstAlpha = BlendFactor::zero;

    explicit Blend(const RenderPipelineColorAttachmentDescriptor& a) {
        if (!a.isBlendingEnabled) return;
        srcRGB = a.sourceRGBBlendFactor;
        dstRGB = a.destinationRGBBlendFactor;
        srcAlpha = a.sourceAlphaBlendFactor;
        dstAlpha = a.destinationAlphaBlendFactor;
        const bool over = srcRGB == BlendFactor::sourceAlpha && dstRGB == BlendFactor::oneMinusSourceAlpha &&
                          srcAlpha == BlendFactor::sourceAlpha && dstAlpha == BlendFactor::oneMinusSourceAlpha;
        mode = over ? BlendMode::sourceOver : BlendMode::general;
    }
};

inline float factor(BlendFactor f, float sourceAlpha) {
    switch (f) {
    case BlendFactor::zero: return 0.0f;
    case BlendFactor::one: return 1.0f;
    case BlendFactor::sourceAlpha: return sourceAlpha;
    case BlendFactor::oneMinusSourceAlpha: return 1.0f - sourceAlpha;
    }
    return 0.0f;
}

// Writes `count` shaded colours into the target at (x, y), blending in float
// and rounding once. An opaque source passes through unchanged.
void writeSpan(const Target& target, const Blend& blend, int x, int y, int count, const shader::float4* colors) {
    std::uint8_t* p = target.data + static_cast<std::size_t>(y) * target.bytesPerRow + static_cast<std::size_t>(x) * 4;
    switch (blend.mode) {
    case BlendMode::replace:
        for (int i = 0; i < count; ++i, p += 4) storePixel(p, saturate(loadColor(colors[i])));
        break;
    case BlendMode::sourceOver:
        for (int i = 0; i < count; ++i, p += 4) {
            const Vec4 s = saturate(loadColor(colors[i]));
            const float sa = s[3];
            // Colour: s·a + d·(1 − a); alpha: a·a + d·(1 − a). An opaque
            // source gives s exactly, without reading the target.
            storePixel(p, sa == 1.0f ? s : s * sa + loadPixel(p) * (1.0f - sa));
        }
        break;
    case BlendMode::general:
        for (int i = 0; i < count; ++i, p += 4) {
            const Vec4 s = saturate(loadColor(colors[i]));
            const float sa = s[3];
            const Vec4 fs{factor(blend.srcRGB, sa), factor(blend.srcRGB, sa), factor(blend.srcRGB, sa),
                          factor(blend.srcAlpha, sa)};
            const Vec4 fd{factor(blend.dstRGB, sa), factor(blend.dstRGB, sa), factor(blend.dstRGB, sa),
                          factor(blend.dstAlpha, sa)};
            storePixel(p, s * fs + loadPixel(p) * fd);
        }
        break;
    }
}

// Everything a band needs to draw one draw call's triangles.
struct DrawSetup {
    const Target* target;
    Blend blend;
    shader::FragmentFunction* fragment;
    const shader::Arguments* fragmentArgs;
    std::uint32_t varyings;  // floats the fragment function reads
    const float* vertices;   // window x, y, then z, w, varyings; `stride` floats each
    std::uint32_t stride;
    int clipX0, clipX1;  // pixel columns [clipX0, clipX1)
};

// Linear varyings of one triangle: a(x, y) = base + dx (x − x0) + dy (y − y0).
struct Planes {
    double x0 = 0, y0 = 0;
    double base[kMaxVaryings] = {}, dx[kMaxVaryings] = {}, dy[kMaxVaryings] = {};
};

struct Point2 {
    double x, y;
};

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Shades and writes the covered pixels of one row span.
void shadeSpan(const DrawSetup& d, const Planes& planes, int y, int xBegin, int xEnd) {
    alignas(64) shader::float4 out[kMaxSpan];
    float start[kMaxVaryings], step[kMaxVaryings];
    const double cy = y + 0.5 - planes.y0;
    for (int x = xBegin; x < xEnd; x += kMaxSpan) {
        const int count = std::min(kMaxSpan, xEnd - x);
        const double cx = x + 0.5 - planes.x0;
        for (std::uint32_t k = 0; k < d.varyings; ++k) {
            start[k] = static_cast<float>(planes.base[k] + planes.dx[k] * cx + planes.dy[k] * cy);
            step[k] = static_cast<float>(planes.dx[k]);
        }
        d.fragment(*d.fragmentArgs, {x, y, count, start, step}, out);
        writeSpan(*d.target, d.blend, x, y, count, out);
    }
}

// Covers rows [rowBegin, rowEnd) of a triangle given in snapped coordinates.
void fillTriangle(const DrawSetup& d, const Planes& planes, const std::int64_t (&X)[3], const std::int64_t (&Y)[3],
                  int rowBegin, int rowEnd) {
    std::int64_t x[3] = {X[0], X[1], X[2]};
    std::int64_t yv[3] = {Y[0], Y[1], Y[2]};
    const std::int64_t area = (x[1] - x[0]) * (yv[2] - yv[0]) - (yv[1] - yv[0]) * (x[2] - x[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(x[1], x[2]);
        std::swap(yv[1], yv[2]);
    }
    struct Edge {
        std::int64_t ax, ay, dx, dy;
        bool inclusive;
    } edges[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const std::int64_t dx = x[j] - x[i], dy = yv[j] - yv[i];
        // With y growing downward and this winding, top edges run to the
        // right and left edges run upward.
        edges[i] = {x[i], yv[i], dx, dy, dy < 0 || (dy == 0 && dx > 0)};
    }
    const std::int64_t minY = std::min({yv[0], yv[1], yv[2]});
    const std::int64_t maxY = std::max({yv[0], yv[1], yv[2]});
    // Rows whose centres (py + ½) lie within [minY, maxY].
    const auto sub = static_cast<std::int64_t>(kSubpixels);
    const std::int64_t firstRow = ceilDiv(minY - sub / 2, sub);
    const std::int64_t lastRow = floorDiv(maxY - sub / 2, sub);
    const int y0 = static_cast<int>(std::max<std::int64_t>(firstRow, rowBegin));
    const int y1 = static_cast<int>(std::min<std::int64_t>(lastRow + 1, rowEnd));
    for (int py = y0; py < y1; ++py) {
        const std::int64_t cy = static_cast<std::int64_t>(py) * sub + sub / 2;
        std::int64_t left = d.clipX0, right = d.clipX1;  // [left, right)
        for (const Edge& e : edges) {
            // E(X) = dx (cy − ay) − dy (X − ax) must be > 0 (≥ 0 on top-left
            // edges) at X = 256 px + 128.
            const std::int64_t k = e.dx * (cy - e.ay) + e.dy * e.ax;
            if (e.dy == 0) {
                if (!(k > 0 || (e.inclusive && k == 0))) left = right;
            } else if (e.dy > 0) {
                const std::int64_t m = k - (sub / 2) * e.dy, div = sub * e.dy;
                right = std::min(right, e.inclusive ? floorDiv(m, div) + 1 : ceilDiv(m, div));
            } else {
                const std::int64_t ne = -e.dy;
                const std::int64_t m = -k - (sub / 2) * ne, div = sub * ne;
                left = std::max(left, e.inclusive ? ceilDiv(m, div) : floorDiv(m, div) + 1);
            }
            if (left >= right) break;
        }
        if (left < right) shadeSpan(d, planes, py, static_cast<int>(left), static_cast<int>(right));
    }
}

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

void drawTriangle(const DrawSetup& d, const std::uint32_t (&corner)[3], int rowBegin, int rowEnd) {
    Point2 p[3];
    const float* v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = d.vertices + static_cast<std::size_t>(corner[i]) * d.stride;
        p[i] = {v[i][0], v[i][1]};
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
    }
    Planes planes;
    planes.x0 = p[0].x;
    planes.y0 = p[0].y;
    const double ux = p[1].x - p[0].x, uy = p[1].y - p[0].y, wx = p[2].x - p[0].x, wy = p[2].y - p[0].y;
    const double area = ux * wy - wx * uy;
    if (area == 0.0) return;
    for (std::uint32_t k = 0; k < d.varyings; ++k) {
        const double a0 = v[0][4 + k], da1 = v[1][4 + k] - a0, da2 = v[2][4 + k] - a0;
        planes.base[k] = a0;
        planes.dx[k] = (da1 * wy - da2 * uy) / area;
        planes.dy[k] = (da2 * ux - da1 * wx) / area;
    }
    auto snap = [](double value) { return static_cast<std::int64_t>(std::llround(value * kSubpixels)); };
    const bool inGuard = std::all_of(p, p + 3, [](const Point2& q) {
        return std::fabs(q.x) <= kGuardBand && std::fabs(q.y) <= kGuardBand;
    });
    if (inGuard) {
        const std::int64_t X[3] = {snap(p[0].x), snap(p[1].x), snap(p[2].x)};
        const std::int64_t Y[3] = {snap(p[0].y), snap(p[1].y), snap(p[2].y)};
        fillTriangle(d, planes, X, Y, rowBegin, rowEnd);
        return;
    }
    // Clip to the guard band and draw the remaining polygon as a fan; its new
    // edges lie far outside any target.
    Point2 a[9], b[9];
    int n = 3;
    std::copy(p, p + 3, a);
    n = clipPolygon(a, n, b, 0, -kGuardBand, false);
    n = clipPolygon(b, n, a, 0, kGuardBand, true);
    n = clipPolygon(a, n, b, 1, -kGuardBand, false);
    n = clipPolygon(b, n, a, 1, kGuardBand, true);
    for (int i = 1; i + 1 < n; ++i) {
        const std::int64_t X[3] = {snap(a[0].x), snap(a[i].x), snap(a[i + 1].x)};
        const std::int64_t Y[3] = {snap(a[0].y), snap(a[i].y), snap(a[i + 1].y)};
        fillTriangle(d, planes, X, Y, rowBegin, rowEnd);
    }
}

struct Scratch {
    std::vector<std::uint32_t> indices;
    std::vector<float> vertices;
    std::vector<std::int32_t> rows;  // per triangle: first and last row touched
};

// Runs one draw; when `clear` is given, each band first clears its rows of
// the whole attachment (one trip through memory instead of two). Returns
// whether it did the clear: a draw skipped early leaves it to the caller.
bool runDraw(const DrawCommand& draw, const Target& target, int threads, Scratch& scratch, const ClearColor* clear) {
    if (!draw.pipeline) return false;
    const Function& vf = draw.pipeline->vertexFunction();
    const Function& ff = draw.pipeline->fragmentFunction();
    std::size_t count = draw.indexed ? draw.indexCount : draw.vertexCount;
    count -= count % 3;
    if (count == 0) return false;

    // Which vertex ids the triangles use.
    std::size_t lo = 0, hi = 0;
    if (draw.indexed) {
        const std::size_t size = draw.indexType == IndexType::uint16 ? 2 : 4;
        if (!draw.indexBuffer || draw.indexBufferOffset > draw.indexBuffer->length() ||
            (draw.indexBuffer->length() - draw.indexBufferOffset) / size < count) {
            return false;
        }
        scratch.indices.resize(count);
        const auto* base = static_cast<const std::uint8_t*>(draw.indexBuffer->contents()) + draw.indexBufferOffset;
        for (std::size_t i = 0; i < count; ++i) {
            if (size == 2) {
                std::uint16_t value;
                std::memcpy(&value, base + i * 2, 2);
                scratch.indices[i] = value;
            } else {
                std::memcpy(&scratch.indices[i], base + i * 4, 4);
            }
        }
        const auto [mn, mx] = std::minmax_element(scratch.indices.begin(), scratch.indices.end());
        lo = *mn;
        hi = *mx;
    } else {
        lo = draw.vertexStart;
        hi = draw.vertexStart + count - 1;
        if (hi < lo || hi > 0xFFFFFFFEu) return false;
    }
    const std::size_t shaded = hi - lo + 1;
    if (!draw.vertex.fits(vf, hi + 1) || !draw.fragment.fits(ff, 0)) return false;

    // Vertex stage, then to window coordinates.
    const std::uint32_t stride = 4 + vf.varyingCount();
    scratch.vertices.resize(shaded * stride);
    float* vertices = scratch.vertices.data();
    const shader::Arguments vertexArgs = draw.vertex.arguments();
    const Viewport vp = draw.viewport.value_or(Viewport{0, 0, double(target.width), double(target.height), 0, 1});
    constexpr std::size_t kVertexChunk = 8192;
    const auto vertexChunks = static_cast<long long>((shaded + kVertexChunk - 1) / kVertexChunk);
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (vertexChunks > 1)
    for (long long c = 0; c < vertexChunks; ++c) {
        const std::size_t first = static_cast<std::size_t>(c) * kVertexChunk;
        const std::size_t n = std::min(kVertexChunk, shaded - first);
        float* out = vertices + first * stride;
        vf.vertexEntry()(vertexArgs, static_cast<std::uint32_t>(lo + first), static_cast<std::uint32_t>(n), out, stride);
        for (std::size_t i = 0; i < n; ++i, out += stride) {
            const double w = out[3];
            if (!(w > 0.0) || !std::isfinite(w)) {
                out[0] = out[1] = NAN;
                continue;
            }
            const double nx = out[0] / w, ny = out[1] / w;
            out[0] = static_cast<float>(vp.originX + (nx + 1.0) * 0.5 * vp.width);
            out[1] = static_cast<float>(vp.originY + (1.0 - ny) * 0.5 * vp.height);
        }
    }

    // Primitives are clipped to the viewport and the attachment.
    const double vx0 = std::max(0.0, std::min(vp.originX, vp.originX + vp.width));
    const double vx1 = std::min(double(target.width), std::max(vp.originX, vp.originX + vp.width));
    const double vy0 = std::max(0.0, std::min(vp.originY, vp.originY + vp.height));
    const double vy1 = std::min(double(target.height), std::max(vp.originY, vp.originY + vp.height));
    if (!(vx0 < vx1) || !(vy0 < vy1)) return false;
    const int clipX0 = static_cast<int>(std::ceil(vx0 - 0.5)), clipX1 = static_cast<int>(std::ceil(vx1 - 0.5));
    const int clipY0 = static_cast<int>(std::ceil(vy0 - 0.5)), clipY1 = static_cast<int>(std::ceil(vy1 - 0.5));
    if (clipX0 >= clipX1 || clipY0 >= clipY1) return false;

    const shader::Arguments fragmentArgs = draw.fragment.arguments();
    const DrawSetup setup{&target,       Blend(draw.pipeline->colorAttachment()),
                          ff.fragmentEntry(), &fragmentArgs,
                          ff.varyingCount(), vertices,
                          stride,        clipX0,
                          clipX1};

    const std::size_t triangles = count / 3;
    auto corners = [&](std::size_t t, std::uint32_t (&corner)[3]) {
        for (int k = 0; k < 3; ++k) {
            const std::size_t id = draw.indexed ? scratch.indices[t * 3 + k] : draw.vertexStart + t * 3 + k;
            corner[k] = static_cast<std::uint32_t>(id - lo);
        }
    };
    // The rows each triangle can touch, so bands skip the others quickly.
    scratch.rows.resize(triangles * 2);
    std::int32_t* rows = scratch.rows.data();
    const auto triangleCount = static_cast<long long>(triangles);
#pragma omp parallel for schedule(static) num_threads(threads) if (triangleCount > 4096)
    for (long long t = 0; t < triangleCount; ++t) {
        std::uint32_t corner[3];
        corners(static_cast<std::size_t>(t), corner);
        double minY = INFINITY, maxY = -INFINITY;
        for (auto c : corner) {
            const double y = vertices[static_cast<std::size_t>(c) * stride + 1];
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        if (!(minY <= maxY)) {  // NaN: not drawn
            rows[t * 2] = INT32_MAX;
            rows[t * 2 + 1] = INT32_MIN;
            continue;
        }
        rows[t * 2] = static_cast<std::int32_t>(std::clamp(std::floor(minY) - 1.0, -1.0, double(target.height)));
        rows[t * 2 + 1] = static_cast<std::int32_t>(std::clamp(std::ceil(maxY) + 1.0, -1.0, double(target.height)));
    }

    // Bands cover the clip rows, or every row when they also clear.
    const int bandFirst = clear ? 0 : clipY0, bandLast = clear ? target.height : clipY1;
    const std::uint32_t word = clear ? clearWord(*clear) : 0;
    const int rowCount = bandLast - bandFirst;
    const int bandHeight = std::max(4, (rowCount + threads * 8 - 1) / (threads * 8));
    const int bands = (rowCount + bandHeight - 1) / bandHeight;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (bands > 1)
    for (int band = 0; band < bands; ++band) {
        const int rowBegin = bandFirst + band * bandHeight;
        const int rowEnd = std::min(bandLast, rowBegin + bandHeight);
        if (clear) clearRows(target, word, rowBegin, rowEnd);
        const int drawBegin = std::max(rowBegin, clipY0), drawEnd = std::min(rowEnd, clipY1);
        if (drawBegin >= drawEnd) continue;
        for (std::size_t t = 0; t < triangles; ++t) {
            if (rows[t * 2] >= drawEnd || rows[t * 2 + 1] < drawBegin) continue;
            std::uint32_t corner[3];
            corners(t, corner);
            drawTriangle(setup, corner, drawBegin, drawEnd);
        }
    }
    return clear != nullptr;
}

}  // namespace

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
    for (const auto& draw : pass.draws) {
        if (runDraw(draw, target, threads, scratch, clearPending ? &attachment.clearColor : nullptr)) clearPending = false;
    }
    if (clearPending) clearTarget(target, attachment.clearColor, threads);
    texture.noteWritten();
}

}  // namespace mtl::detail
