#include "platform/cg/Pixel32Placement.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace cg {
namespace {

// What one placement does to four pixels at a time, and to one.
class Placer {
public:
    explicit Placer(const Pixel32Placement& p)
        : blend_(p.blend && p.alpha >= 0),
          alpha_(p.alpha),
          alphaMask_(_mm_set1_epi32(p.alpha >= 0 ? static_cast<int>(0xFFu << (8 * p.alpha)) : 0)),
          alphaShift_(_mm_cvtsi32_si128(p.alpha >= 0 ? 8 * p.alpha : 0)),
          skipBits_(p.skip >= 0 ? 0xFFu << (8 * p.skip) : 0u),
          skipMask_(_mm_set1_epi32(static_cast<int>(skipBits_))) {}

    // Four image pixels `s` onto the four device pixels at `t`.
    void four(__m128i s, std::uint8_t* t) const {
        auto* target = reinterpret_cast<__m128i*>(t);
        if (!blend_) {
            _mm_storeu_si128(target, _mm_or_si128(s, skipMask_));
            return;
        }
        // Opaque pixels, the usual case, are copied without reading the device.
        const __m128i alpha = _mm_and_si128(s, alphaMask_);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask_)) == 0xFFFF) {
            _mm_storeu_si128(target, s);
            return;
        }
        _mm_storeu_si128(target, sourceOver(s, _mm_loadu_si128(target)));
    }

    // One image pixel onto one device pixel.
    void one(const std::uint8_t* s, std::uint8_t* t) const {
        std::uint32_t pixel;
        std::memcpy(&pixel, s, 4);
        if (!blend_ || s[alpha_] == 255) {
            pixel |= skipBits_;
            std::memcpy(t, &pixel, 4);
            return;
        }
        if (pixel == 0) return;
        const int keep = 255 - s[alpha_];
        for (int k = 0; k < 4; ++k)
            t[k] = static_cast<std::uint8_t>(std::min(255, s[k] + (t[k] * keep + 127) / 255));
    }

private:
    // d = s + d × (255 − αs) / 255 per byte, rounded to nearest, at most 255:
    // in 16-bit lanes, where x / 255 = (x × 0x8081) >> 23 for every x met.
    __m128i sourceOver(__m128i s, __m128i d) const {
        const __m128i zero = _mm_setzero_si128();
        __m128i keep = _mm_sub_epi32(_mm_set1_epi32(255),
                                     _mm_and_si128(_mm_srl_epi32(s, alphaShift_), _mm_set1_epi32(0xFF)));
        keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
        const __m128i keepLow = _mm_unpacklo_epi32(keep, keep), keepHigh = _mm_unpackhi_epi32(keep, keep);
        const __m128i half = _mm_set1_epi16(127), reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
        auto scale = [&](__m128i d16, __m128i k16) {
            const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, k16), half);
            return _mm_srli_epi16(_mm_mulhi_epu16(x, reciprocal), 7);
        };
        const __m128i kept =
            _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero), keepLow), scale(_mm_unpackhi_epi8(d, zero), keepHigh));
        return _mm_adds_epu8(s, kept);
    }

    bool blend_;
    int alpha_;
    __m128i alphaMask_, alphaShift_;
    std::uint32_t skipBits_;
    __m128i skipMask_;
};

// Four pixels from `p` on: forwards, or backwards (`p` the first of them
// read, the last in memory).
inline __m128i loadFour(const std::uint8_t* p, bool backwards) {
    if (!backwards) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 12)), _MM_SHUFFLE(0, 1, 2, 3));
}

// Rows stay rows: each device row reads one image row, forwards or backwards.
void placeRows(const Pixel32Placement& p, const Placer& placer, const std::uint8_t* image, std::uint8_t* device,
               std::ptrdiff_t deviceRow, long width, long rows) {
    const bool backwards = p.right < 0;
    for (long j = 0; j < rows; ++j) {
        const std::uint8_t* s = image + j * p.down;
        std::uint8_t* t = device + j * deviceRow;
        long i = 0;
        for (; i + 4 <= width; i += 4) placer.four(loadFour(s + i * p.right, backwards), t + i * 4);
        for (; i < width; ++i) placer.one(s + i * p.right, t + i * 4);
    }
}

// A quarter turn: each device column reads an image row. Four image rows at
// a time give every device row of the block its next four pixels, through
// 4 × 4 transposes; the device rows' partly written cache lines stay in the
// first-level cache until filled.
void placeTurned(const Pixel32Placement& p, const Placer& placer, const std::uint8_t* image, std::uint8_t* device,
                 std::ptrdiff_t deviceRow, long width, long rows) {
    const bool backwards = p.down < 0;
    const long wholeRows = rows / 4 * 4;
    long i = 0;
    for (; i + 4 <= width; i += 4) {
        const std::uint8_t* column = image + i * p.right;
        for (long j = 0; j < wholeRows; j += 4) {
            const std::uint8_t* s = column + j * p.down;
            const __m128i c0 = loadFour(s, backwards), c1 = loadFour(s + p.right, backwards),
                          c2 = loadFour(s + 2 * p.right, backwards), c3 = loadFour(s + 3 * p.right, backwards);
            const __m128i t01 = _mm_unpacklo_epi32(c0, c1), t23 = _mm_unpacklo_epi32(c2, c3),
                          u01 = _mm_unpackhi_epi32(c0, c1), u23 = _mm_unpackhi_epi32(c2, c3);
            std::uint8_t* t = device + j * deviceRow + i * 4;
            placer.four(_mm_unpacklo_epi64(t01, t23), t);
            placer.four(_mm_unpackhi_epi64(t01, t23), t + deviceRow);
            placer.four(_mm_unpacklo_epi64(u01, u23), t + 2 * deviceRow);
            placer.four(_mm_unpackhi_epi64(u01, u23), t + 3 * deviceRow);
        }
    }
    // The columns right of the last whole block and the rows below it.
    for (long j = 0; j < rows; ++j)
        for (long k = j < wholeRows ? i : 0; k < width; ++k)
            placer.one(image + k * p.right + j * p.down, device + j * deviceRow + k * 4);
}

// A quarter turn of a band of rows in tiles of 16 rows × 512 columns, a
// column of tiles at a time: the 512 image rows that a column of tiles reads
// (each a page of memory or more from the next) stay within reach of the
// address cache, and the cache lines its first tile reads hold pixels of the
// tiles below. The device is written 16 rows at a time, few enough streams
// for the hardware prefetcher to follow. (Measured on a 16-megapixel photo:
// a fifth faster than bands of 16 rows placed whole; 32 rows a tile, or
// bands placed whole in 64 rows, are slower.)
void placeTurnedInTiles(const Pixel32Placement& p, const Placer& placer, const std::uint8_t* image,
                        std::uint8_t* device, std::ptrdiff_t deviceRow, long width, long rows) {
    constexpr long tileRows = 16, tileColumns = 512;
    for (long i = 0; i < width; i += tileColumns)
        for (long j = 0; j < rows; j += tileRows)
            placeTurned(p, placer, image + i * p.right + j * p.down, device + j * deviceRow + i * 4, deviceRow,
                        std::min(tileColumns, width - i), std::min(tileRows, rows - j));
}

}  // namespace

void Pixel32Placement::place(const std::uint8_t* image, std::uint8_t* device, std::ptrdiff_t deviceRow, long width,
                             long rows) const {
    const Placer placer(*this);
    if (right == 4 || right == -4)
        placeRows(*this, placer, image, device, deviceRow, width, rows);
    else
        placeTurnedInTiles(*this, placer, image, device, deviceRow, width, rows);
}

}  // namespace cg
