#include "platform/mtl/TriangleRaster.h"

#include <algorithm>
#include <cmath>

namespace mtl::detail {
namespace {

// Triangles within this many pixels on each side take the short path of
// per-pixel edge tests in 32 bits (a mesh's cells); larger ones solve each
// row's span.
constexpr std::int64_t kSmallSide = 32;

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
            if (left >= 0) emitCovered(d, planes, py, left, right, batch);
            for (int i = 0; i < 3; ++i) rowStart[i] += perRow[i];
        }
        return;
    }

    for (int py = y0; py < y1; ++py) {
        const std::int64_t cy = static_cast<std::int64_t>(py) * kSub + kSub / 2;
        std::int64_t left = c0, right = c1;  // [left, right)
        for (const Edge& e : edges) {
            boundByEdge(e, cy, left, right);
            if (left >= right) break;
        }
        if (left < right) emitCovered(d, planes, py, static_cast<int>(left), static_cast<int>(right), batch);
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

}  // namespace

float* SpanBatch::add(int x, int y, int count) {
    if (pixels_ + count > kMaxSpan) flush();
    float* varyings = varyings_ + static_cast<std::size_t>(spans_) * 2 * kMaxVaryings;
    records_[spans_] = {x, y, count, varyings, varyings + kMaxVaryings};
    ++spans_;
    pixels_ += count;
    runEndX_ = INT_MIN;
    return varyings;
}

void SpanBatch::flush() {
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
    runEndX_ = INT_MIN;
}

bool makePlanes(const float* v0, const float* v1, const float* v2, std::uint32_t varyings, Planes& planes) {
    planes.x0 = v0[0];
    planes.y0 = v0[1];
    const float ux = v1[0] - v0[0], uy = v1[1] - v0[1], wx = v2[0] - v0[0], wy = v2[1] - v0[1];
    const float area = ux * wy - wx * uy;
    if (area == 0.0f || !std::isfinite(area)) return false;
    const float inverse = 1.0f / area;
    for (std::uint32_t k = 0; k < varyings; ++k) {
        const float a0 = v0[2 + k], da1 = v1[2 + k] - a0, da2 = v2[2 + k] - a0;
        planes.base[k] = a0;
        planes.dx[k] = (da1 * wy - da2 * uy) * inverse;
        planes.dy[k] = (da2 * ux - da1 * wx) * inverse;
    }
    return true;
}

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

void emitPixelSpans(const DrawSetup& d, const Planes& planes, int y, int xBegin, int xEnd, SpanBatch& batch) {
    const float cy = static_cast<float>(y) + 0.5f - planes.y0;
    for (int x = xBegin; x < xEnd; x += kMaxSpan) {
        // The span the function would get, and the part of it written.
        const int end = std::min(x + kMaxSpan, xEnd);
        const int from = std::max(x, d.writeX0), to = std::min(end, d.writeX1);
        if (from >= to) continue;
        const float cx = static_cast<float>(x) + 0.5f - planes.x0;
        float start[kMaxVaryings];
        for (std::uint32_t k = 0; k < d.varyings; ++k) start[k] = planes.base[k] + planes.dx[k] * cx + planes.dy[k] * cy;
        for (int p = from; p < to;) {
            if (batch.room() == 0) batch.flush();
            const int count = std::min(to - p, batch.room());
            float* slots = batch.addPixels(p, y, count);
            const int first = p - x;
            for (std::uint32_t k = 0; k < d.varyings; ++k) {
                float* out = slots + static_cast<std::size_t>(k) * kMaxSpan;
                const float s = start[k], step = planes.dx[k];
                for (int i = 0; i < count; ++i) out[i] = s + step * static_cast<float>(first + i);
            }
            p += count;
        }
    }
}

void drawTriangle(const DrawSetup& d, const std::uint32_t (&corner)[3], int rowBegin, int rowEnd, SpanBatch& batch) {
    const float* v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = d.vertices + static_cast<std::size_t>(corner[i]) * d.stride;
        if (!std::isfinite(v[i][0]) || !std::isfinite(v[i][1])) return;
    }
    Planes planes;
    if (!makePlanes(v[0], v[1], v[2], d.varyings, planes)) return;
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

}  // namespace mtl::detail
