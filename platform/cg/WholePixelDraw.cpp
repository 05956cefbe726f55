#include "platform/cg/WholePixelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace cg {
namespace {

// Whether `v` is within rounding of a whole number; that number in `whole`.
bool wholeNumber(double v, long& whole) {
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
    const double r = std::round(v);
    if (std::fabs(v - r) > 1e-6) return false;
    whole = static_cast<long>(r);
    return true;
}

// Source-over of premultiplied pixels: d = s + d × (1 − αs), per byte.
inline void sourceOver(const std::uint8_t* s, std::uint8_t* d, int bytes, int alpha) {
    const int sa = s[alpha];
    if (sa == 255) {
        std::memcpy(d, s, static_cast<std::size_t>(bytes));
        return;
    }
    const int keep = 255 - sa;
    for (int k = 0; k < bytes; ++k)
        d[k] = static_cast<std::uint8_t>(std::min(255, s[k] + (d[k] * keep + 127) / 255));
}

// Source-over along a row of 4-byte pixels; opaque source pixels (the usual
// case) are copied whole.
inline void sourceOverRow4(const std::uint8_t* s, std::ptrdiff_t step, std::uint8_t* t, long count,
                           int alpha) {
    for (long i = 0; i < count; ++i, s += step, t += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, s, 4);
        if (s[alpha] == 255)
            std::memcpy(t, &pixel, 4);
        else if (pixel != 0)
            sourceOver(s, t, 4, alpha);
    }
}

// ---- Source-over of contiguous rows, vectorised ----

// The same source-over as sourceOver along a row whose source pixels lie
// side by side, without branches so that it vectorises: an opaque source
// gives keep 0 and a clear one keeps the destination, as above. The
// division by 255 is exact for every value it meets (below 2^16).
template <int Alpha>
__attribute__((target_clones("arch=x86-64-v3", "default"))) void sourceOverContiguous4(
    const std::uint8_t* __restrict s, std::uint8_t* __restrict t, long count) {
    for (long i = 0; i < count * 4; i += 4) {
        const std::uint32_t keep = 255u - s[i + Alpha];
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t kept = ((t[i + k] * keep + 127u) * 0x8081u) >> 23;
            t[i + k] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255u, s[i + k] + kept));
        }
    }
}

// ---- end of source-over of contiguous rows ----

constexpr long parallelPixels = 1L << 16;

}  // namespace

std::optional<WholePixelDraw> WholePixelDraw::of(const AffineTransform& m, long imageWidth, long imageHeight,
                                                 long deviceWidth, long deviceHeight) {
    WholePixelDraw draw;
    long a, b, c, d;
    if (!wholeNumber(m.a, a) || !wholeNumber(m.b, b) || !wholeNumber(m.c, c) || !wholeNumber(m.d, d) ||
        !wholeNumber(m.tx, draw.tx_) || !wholeNumber(m.ty, draw.ty_))
        return std::nullopt;
    const bool axisAligned = b == 0 && c == 0 && std::labs(a) == 1 && std::labs(d) == 1;
    draw.turned_ = a == 0 && d == 0 && std::labs(b) == 1 && std::labs(c) == 1;
    if (!axisAligned && !draw.turned_) return std::nullopt;
    // The inverse of a signed permutation is its transpose.
    draw.a_ = a;
    draw.b_ = b;
    draw.c_ = c;
    draw.d_ = d;

    const Rect covered =
        apply(m, Rect(0, 0, static_cast<double>(imageWidth), static_cast<double>(imageHeight)));
    draw.x0 = std::max(0L, std::lround(covered.minX()));
    draw.y0 = std::max(0L, std::lround(covered.minY()));
    draw.x1 = std::min(deviceWidth, std::lround(covered.maxX()));
    draw.y1 = std::min(deviceHeight, std::lround(covered.maxY()));
    if (draw.empty()) return draw;

    long u, v, uEnd, vEnd;
    draw.source(draw.x0, draw.y0, u, v);
    draw.source(draw.x1 - 1, draw.y1 - 1, uEnd, vEnd);
    draw.u0 = std::min(u, uEnd);
    draw.v0 = std::min(v, vEnd);
    draw.u1 = std::max(u, uEnd) + 1;
    draw.v1 = std::max(v, vEnd) + 1;
    if (draw.u0 < 0 || draw.v0 < 0 || draw.u1 > imageWidth || draw.v1 > imageHeight) return std::nullopt;
    return draw;
}

void WholePixelDraw::source(long x, long y, long& u, long& v) const {
    const double px = static_cast<double>(x) + 0.5 - static_cast<double>(tx_);
    const double py = static_cast<double>(y) + 0.5 - static_cast<double>(ty_);
    u = static_cast<long>(std::floor(static_cast<double>(a_) * px + static_cast<double>(b_) * py));
    v = static_cast<long>(std::floor(static_cast<double>(c_) * px + static_cast<double>(d_) * py));
}

void WholePixelDraw::run(const PixelLayout& layout, const std::uint8_t* image, std::ptrdiff_t imageRow,
                         std::uint8_t* device, std::ptrdiff_t deviceRow) const {
    const int bpp = layout.bytesPerPixel;
    // Moving one device pixel right moves (a, c) in the image.
    const std::ptrdiff_t step = a_ * bpp + c_ * imageRow;
    const int alpha = layout.alpha, skip = layout.skip;
    // A quarter turn reads the image down its columns: work in square tiles
    // so that the rows a tile reads stay in cache.
    const long tile = turned_ ? 64 : std::max(1L, x1 - x0);
    const long tileRows = turned_ ? 64 : 16;
    const bool parallel = (x1 - x0) * (y1 - y0) > parallelPixels;
#pragma omp parallel for schedule(static) if (parallel)
    for (long by = y0; by < y1; by += tileRows) {
        const long yEnd = std::min(by + tileRows, y1);
        for (long bx = x0; bx < x1; bx += tile) {
            const long count = std::min(bx + tile, x1) - bx;
            for (long y = by; y < yEnd; ++y) {
                long su, sv;
                source(bx, y, su, sv);
                const std::uint8_t* s = image + (sv - v0) * imageRow + (su - u0) * bpp;
                std::uint8_t* t = device + (y - y0) * deviceRow + (bx - x0) * bpp;
                if (alpha >= 0 && bpp == 4 && step == 4 && (alpha == 0 || alpha == 3)) {
                    if (alpha == 0) sourceOverContiguous4<0>(s, t, count);
                    else sourceOverContiguous4<3>(s, t, count);
                } else if (alpha >= 0 && bpp == 4) {
                    sourceOverRow4(s, step, t, count, alpha);
                } else if (alpha >= 0) {
                    for (long i = 0; i < count; ++i, s += step, t += bpp) sourceOver(s, t, bpp, alpha);
                } else if (step == bpp) {
                    std::memcpy(t, s, static_cast<std::size_t>(count * bpp));
                    if (skip >= 0)
                        for (long i = 0; i < count; ++i) t[i * bpp + skip] = 255;
                } else {
                    for (long i = 0; i < count; ++i, s += step, t += bpp) {
                        std::memcpy(t, s, static_cast<std::size_t>(bpp));
                        if (skip >= 0) t[skip] = 255;
                    }
                }
            }
        }
    }
}

}  // namespace cg
