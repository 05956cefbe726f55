/*
 * Copies, or composites source-over, an image onto a device bitmap when the image-to-device map
 * only shifts by whole pixels, flips or turns by quarter turns, so that each device pixel reads
 * exactly one image pixel. `of` accepts a map only if its entries are whole numbers forming a
 * signed permutation. It clips the covered rectangle to the device, maps the two corner device
 * pixels back through `source` to get the image rectangle read, and rejects draws that would read
 * outside the image. `run` needs a non-empty draw from `of` and pointers placed at (u0, v0) and
 * (x0, y0). It hands four-byte pixels to Pixel32Placement in bands and handles one- and two-byte
 * pixels row by row here, on OpenMP threads when the area is large.
 */
#include "platform/cg/WholePixelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/cg/Pixel32Placement.h"

namespace cg {
namespace {

// Whether `v` is within rounding of a whole number; that number in `whole`.
bool wholeNumber(double v, long& whole) {
    // NaN, infinities and magnitudes past 1e9 are refused, so the cast below fits even a 32-bit
    // long, whose limit is about 2.1e9.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
    const double r = std::round(v);
    // A tolerance of 1e-6 accepts 2.0000004 as 2 but refuses 2.01.
    if (std::fabs(v - r) > 1e-6) return false;
    whole = static_cast<long>(r);
    return true;
}

// Source-over of premultiplied pixels: d = s + d × (1 − αs), per byte.
inline void sourceOver(const std::uint8_t* s, std::uint8_t* d, int bytes, int alpha) {
    // `alpha` is the byte index of the alpha component within the pixel.
    const int sa = s[alpha];
    // With an opaque source the result is exactly the source, so the arithmetic is skipped.
    if (sa == 255) {
        std::memcpy(d, s, static_cast<std::size_t>(bytes));
        return;
    }
    // The + 127 rounds the scaled byte to nearest: with sa = 128, keep = 127 and d = 200, (25400 +
    // 127) / 255 gives 100.
    const int keep = 255 - sa;
    for (int k = 0; k < bytes; ++k)
        d[k] = static_cast<std::uint8_t>(std::min(255, s[k] + (d[k] * keep + 127) / 255));
}

// Above this many covered device pixels, `run` splits its loop over OpenMP threads.
constexpr long parallelPixels = 1L << 16;

}  // namespace

std::optional<WholePixelDraw> WholePixelDraw::of(const AffineTransform& m, long imageWidth, long imageHeight,
                                                 long deviceWidth, long deviceHeight) {
    WholePixelDraw draw;
    long a, b, c, d;
    // Each of the six entries must be whole; the offsets go straight into the draw.
    if (!wholeNumber(m.a, a) || !wholeNumber(m.b, b) || !wholeNumber(m.c, c) || !wholeNumber(m.d, d) ||
        !wholeNumber(m.tx, draw.tx_) || !wholeNumber(m.ty, draw.ty_))
        return std::nullopt;
    // Diagonal ±1 entries give shifts and flips.
    const bool axisAligned = b == 0 && c == 0 && std::labs(a) == 1 && std::labs(d) == 1;
    // Anti-diagonal ±1 entries give quarter turns, alone or combined with a flip.
    const bool turned = a == 0 && d == 0 && std::labs(b) == 1 && std::labs(c) == 1;
    // Scales, shears and other angles fall back to the caller's sampling path.
    if (!axisAligned && !turned) return std::nullopt;
    // The inverse of a signed permutation is its transpose.
    draw.a_ = a;
    draw.b_ = b;
    draw.c_ = c;
    draw.d_ = d;

    // The map's entries and offsets are whole numbers, so the image rectangle's corners land on
    // whole device coordinates, and the roundings below only convert the type.
    const Rect covered =
        apply(m, Rect(0, 0, static_cast<double>(imageWidth), static_cast<double>(imageHeight)));
    draw.x0 = std::max(0L, std::lround(covered.minX()));
    draw.y0 = std::max(0L, std::lround(covered.minY()));
    draw.x1 = std::min(deviceWidth, std::lround(covered.maxX()));
    draw.y1 = std::min(deviceHeight, std::lround(covered.maxY()));
    // An empty draw returns without image bounds; callers check `empty()` before `run`.
    if (draw.empty()) return draw;

    long u, v, uEnd, vEnd;
    // Under a signed permutation the image pixels read form a rectangle spanned by the images of
    // the first and last device pixels. Min and max are needed because a flip reverses their
    // order: with a = −1, tx = 10 and a 10-wide image, x0 = 0 gives u = 9 and x = 9 gives u = 0,
    // so u0 = 0 and u1 = 10.
    draw.source(draw.x0, draw.y0, u, v);
    draw.source(draw.x1 - 1, draw.y1 - 1, uEnd, vEnd);
    draw.u0 = std::min(u, uEnd);
    draw.v0 = std::min(v, vEnd);
    draw.u1 = std::max(u, uEnd) + 1;
    draw.v1 = std::max(v, vEnd) + 1;
    // Any draw that would read past the image's edges is refused.
    if (draw.u0 < 0 || draw.v0 < 0 || draw.u1 > imageWidth || draw.v1 > imageHeight) return std::nullopt;
    return draw;
}

void WholePixelDraw::source(long x, long y, long& u, long& v) const {
    // Adding 0.5 takes the device pixel's centre; subtracting the offset undoes the translation.
    const double px = static_cast<double>(x) + 0.5 - static_cast<double>(tx_);
    const double py = static_cast<double>(y) + 0.5 - static_cast<double>(ty_);
    // The entries are 0 or ±1 and the point sits at half steps, so the floor lands exactly on the
    // containing image pixel.
    u = static_cast<long>(std::floor(static_cast<double>(a_) * px + static_cast<double>(b_) * py));
    v = static_cast<long>(std::floor(static_cast<double>(c_) * px + static_cast<double>(d_) * py));
}

void WholePixelDraw::run(const PixelLayout& layout, const std::uint8_t* image, std::ptrdiff_t imageRow,
                         std::uint8_t* device, std::ptrdiff_t deviceRow, bool overwrite) const {
    // `step` (the line below this) is the image byte offset for one device pixel to the right.
    // Under a flip with a = −1 it is −bpp, so the read walks backwards along the row; under a
    // quarter turn with c = ±1 it is ±imageRow, so the read walks down or up a column.
    const int bpp = layout.bytesPerPixel;
    // Moving one device pixel right moves (a, c) in the image; one down, (b, d).
    const std::ptrdiff_t step = a_ * bpp + c_ * imageRow;
    const std::ptrdiff_t down = b_ * bpp + d_ * imageRow;
    const int alpha = layout.alpha, skip = layout.skip;
    // Blending needs an alpha byte; without one, or with `overwrite`, pixels are copied.
    const bool blend = alpha >= 0 && !overwrite;
    const bool parallel = (x1 - x0) * (y1 - y0) > parallelPixels;
    // Bands of 64 rows go to the cores (a quarter turn places each in tiles).
    constexpr long bandRows = 64;
    if (bpp == 4) {
        const Pixel32Placement placement{step, down, alpha, skip, blend};
#pragma omp parallel for schedule(static) if (parallel)
        // Each band starts from its own first row's source pixel, so threads need no shared state;
        // for example 150 rows split into bands of 64, 64 and 22.
        for (long by = y0; by < y1; by += bandRows) {
            long su, sv;
            source(x0, by, su, sv);
            // The image pointer is at (u0, v0), so offsets are taken relative to it.
            placement.place(image + (sv - v0) * imageRow + (su - u0) * bpp, device + (by - y0) * deviceRow,
                            deviceRow, x1 - x0, std::min(bandRows, y1 - by));
        }
        return;
    }
    // Grey pixels of one or two bytes, one at a time.
#pragma omp parallel for schedule(static) if (parallel)
    for (long y = y0; y < y1; ++y) {
        long su, sv;
        source(x0, y, su, sv);
        // The row's first source pixel, relative to image pixel (u0, v0); `s` then advances by
        // `step` for each device pixel.
        const std::uint8_t* s = image + (sv - v0) * imageRow + (su - u0) * bpp;
        std::uint8_t* t = device + (y - y0) * deviceRow;
        // An unflipped, unturned copy with no skipped byte is contiguous in both bitmaps, so the
        // whole row goes in one memcpy.
        if (!blend && step == bpp && skip < 0) {
            std::memcpy(t, s, static_cast<std::size_t>((x1 - x0) * bpp));
            continue;
        }
        for (long x = x0; x < x1; ++x, s += step, t += bpp) {
            if (blend) {
                sourceOver(s, t, bpp, alpha);
            } else {
                std::memcpy(t, s, static_cast<std::size_t>(bpp));
                if (skip >= 0) t[skip] = 255;
            }
        }
    }
}

}  // namespace cg
