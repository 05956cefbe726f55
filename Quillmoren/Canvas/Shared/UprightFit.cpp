#include "Quillmoren/Canvas/Shared/UprightFit.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/cg/PixelStorage.h"
#include "platform/mtl/Sampling.h"

namespace quillmoren {
namespace {

namespace sampling = mtl::shader::sampling;
using mtl::shader::Edge;
using Orientation = ui::Image::Orientation;

// Where an upright position (x, y), in stored pixels, lies in the stored
// bitmap of w × h: u = x·ux + y·uy (+ w where that is negative), v = x·vx +
// y·vy (+ h likewise), the inverse of the turn and mirror the orientation
// names (see ui::Image::draw).
struct StoredMap {
    int ux, uy, vx, vy;

    static StoredMap of(Orientation orientation) {
        switch (orientation) {
            case Orientation::up: return {1, 0, 0, 1};
            case Orientation::upMirrored: return {-1, 0, 0, 1};
            case Orientation::down: return {-1, 0, 0, -1};
            case Orientation::downMirrored: return {1, 0, 0, -1};
            case Orientation::leftMirrored: return {0, 1, 1, 0};
            case Orientation::right: return {0, 1, -1, 0};
            case Orientation::rightMirrored: return {0, -1, -1, 0};
            case Orientation::left: return {0, -1, 1, 0};
        }
        return {1, 0, 0, 1};
    }
    // Whether u follows the upright y (a quarter turn) rather than x.
    bool turns() const { return uy != 0; }
};

// The taps along one axis of the stored bitmap for the `count` pixel
// centres of the result along one of its axes, result pixel i covering
// upright positions from i × step on; `mirrored` where the stored axis runs
// the other way. The position is taken upright and mirrored in fixed point,
// so the taps are exactly those of the same draw from an upright copy.
std::vector<sampling::Axis> tapsAlong(long count, double step, bool mirrored, int storedSize) {
    std::vector<float> positions(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i)
        positions[static_cast<std::size_t>(i)] = static_cast<float>((static_cast<double>(i) + 0.5) * step);
    std::vector<std::int32_t> fixed(positions.size());
    sampling::toFixed<Edge::clamp>(positions.data(), static_cast<int>(count), storedSize, fixed.data());
    std::vector<sampling::Axis> taps(positions.size());
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const std::int32_t position = mirrored ? (storedSize - 1) * sampling::kOne - fixed[i] : fixed[i];
        taps[i] = sampling::split<Edge::clamp>(position, storedSize);
    }
    return taps;
}

// A premultiplied pixel × `part` of it (0 … 256).
std::uint32_t partOf(std::uint32_t word, std::uint32_t part) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((((word >> shift) & 0xFF) * part + 128) >> 8) << shift;
    return out;
}

// ---- The blends, in two halves ----
// Each result pixel is the exact bilinear blend of four stored pixels,
// rounded once, as mtl's samplers give it. The blend is taken in two
// halves: first pairs of stored pixels blended along one axis, by a weight
// shared by a whole row or column of the result, each channel exact in 16
// bits (t·256 + (b − t)·w, at most 255 × 256) and kept less 32768, so that
// it fits a signed 16-bit lane; then two of those blended along the other
// axis by multiply-adds of signed 16-bit lanes, exact in 32 bits, and
// rounded. Exact all the way, the result depends neither on which axis
// comes first nor on a pair's order: a draw from the stored pixels gives
// the bytes of the same draw from an upright copy.

// The first half for 16-bit channels t and b (wrapping arithmetic whose
// exact result fits), less 32768.
__m128i blendPair(__m128i t, __m128i b, __m128i weight) {
    const __m128i v = _mm_add_epi16(_mm_slli_epi16(t, 8), _mm_mullo_epi16(_mm_sub_epi16(b, t), weight));
    return _mm_xor_si128(v, _mm_set1_epi16(static_cast<short>(0x8000)));
}

// First halves of the pairs that lie in two stored rows (`top` and
// `bottom`, which may be one), `count` pixels side by side; entry k goes to
// line + k × stride (4 channels each).
void blendRows(const std::uint8_t* top, const std::uint8_t* bottom, int count, std::uint32_t weight,
               std::int16_t* line, std::ptrdiff_t stride) {
    const __m128i zero = _mm_setzero_si128(), w = _mm_set1_epi16(static_cast<short>(weight));
    auto put = [&](int k, __m128i two) {  // entries k and k + 1
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + k * stride), two);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + (k + 1) * stride), _mm_unpackhi_epi64(two, two));
    };
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4 * k));
        put(k, blendPair(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), w));
        put(k + 2, blendPair(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), w));
    }
    for (; k < count; ++k) {
        const __m128i t = _mm_cvtsi32_si128(static_cast<int>(sampling::loadWord(top + 4 * k)));
        const __m128i b = _mm_cvtsi32_si128(static_cast<int>(sampling::loadWord(bottom + 4 * k)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + k * stride),
                         blendPair(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), w));
    }
}

// The weights of a second half as 16-bit lanes, the first entry's (256 − w)
// then the second's (w), for every channel.
__m128i weightsOf(std::uint32_t w) {
    return _mm_set1_epi32(static_cast<int>((w << 16) | (static_cast<std::uint32_t>(sampling::kOne) - w)));
}
struct Weights {
    __m128i lanes;
};

// The second half of one pixel: its two entries' channels interleaved
// (first, second, for each channel), rounded, as four 32-bit channels.
// The entries are 32768 short: 32768 × 256 goes back on with the rounding.
__m128i blendEntries(__m128i interleaved, __m128i weights) {
    const __m128i sums = _mm_madd_epi16(interleaved, weights);
    return _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32((32768 << 8) + 32768)), 16);
}

void storeTwo(std::uint32_t* out, __m128i first, __m128i second) {
    const __m128i words = _mm_packs_epi32(first, second);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

void storeOne(std::uint32_t* out, __m128i only) {
    const __m128i words = _mm_packs_epi32(only, _mm_setzero_si128());
    *out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// Second halves along a line of packed entries, each result pixel with its
// own tap (entries tap.first and the next) and weights.
void finishAlong(const std::int16_t* line, const std::int32_t* firsts, const Weights* weights, long count,
                 std::uint32_t* out) {
    auto one = [&](long x) {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 4 * firsts[x]));
        return blendEntries(_mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8)), weights[x].lanes);
    };
    long x = 0;
    for (; x + 1 < count; x += 2) storeTwo(out + x, one(x), one(x + 1));
    if (x < count) storeOne(out + x, one(x));
}

// Second halves of a run of result pixels that share a tap: entries of
// `a` and `b` (packed, side by side), one for each pixel.
void finishRun(const std::int16_t* a, const std::int16_t* b, long count, std::uint32_t weight, std::uint32_t* out) {
    const __m128i weights = weightsOf(weight);
    long x = 0;
    for (; x + 1 < count; x += 2) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * x));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * x));
        storeTwo(out + x, blendEntries(_mm_unpacklo_epi16(first, second), weights),
                 blendEntries(_mm_unpackhi_epi16(first, second), weights));
    }
    if (x < count) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 4 * x));
        const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 4 * x));
        storeOne(out + x, blendEntries(_mm_unpacklo_epi16(first, second), weights));
    }
}

// ---- end of the blends ----

// Result pixels drawn together by one thread: rows of the result when it
// runs along the stored rows, columns when it is turned a quarter.
constexpr long band = 16;

// Small drawings (icons, thumbnails) gain nothing from the cores.
constexpr long parallelPixels = 1 << 16;

constexpr std::uint32_t bgra =
    cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little);

bool isPremultipliedBGRA(const std::shared_ptr<const cg::Image>& bitmap) {
    return bitmap && bitmap->bitsPerPixel() == 32 && bitmap->bitsPerComponent() == 8 && bitmap->bitmapInfo() == bgra &&
           bitmap->colorSpace();
}

}  // namespace

std::shared_ptr<const cg::Image> drawnUpright(const ui::Image& image, cg::Size size) {
    const auto& bitmap = image.cgImage();
    if (!isPremultipliedBGRA(bitmap)) return nullptr;
    // Sides beyond any bitmap's are left to the image context, which refuses them.
    constexpr double largestSide = 1 << 20;
    if (!(size.width > 0) || !(size.height > 0) || !(size.width <= largestSide) || !(size.height <= largestSide))
        return nullptr;
    const long width = static_cast<long>(std::ceil(size.width)), height = static_cast<long>(std::ceil(size.height));
    const int w = static_cast<int>(bitmap->width()), h = static_cast<int>(bitmap->height());
    const StoredMap map = StoredMap::of(image.imageOrientation());
    const bool turns = map.turns();
    // Upright sides in stored pixels, and stored pixels per result pixel.
    const double stepX = (turns ? h : w) / size.width, stepY = (turns ? w : h) / size.height;
    // The taps of each result column and row. Turned a quarter, a result
    // row runs along v of the stored bitmap and a column along u.
    const auto columnTaps = tapsAlong(width, stepX, (turns ? map.vx : map.ux) < 0, turns ? h : w);
    const auto rowTaps = tapsAlong(height, stepY, (turns ? map.uy : map.vy) < 0, turns ? w : h);

    const auto bytesPerRow = static_cast<std::size_t>(width) * 4;
    const auto storage = cg::PixelStorage::allocateForOverwrite(bytesPerRow * static_cast<std::size_t>(height));
    if (!storage) return nullptr;
    auto resultRow = [&](long y) {
        return reinterpret_cast<std::uint32_t*>(storage->data() + static_cast<std::size_t>(y) * bytesPerRow);
    };
    const std::uint8_t* pixels = bitmap->data().data();
    const auto storedRow = static_cast<std::ptrdiff_t>(bitmap->bytesPerRow());
    // The stored row of a tap's pair, and the row after it (the same row
    // when the bitmap is one pixel high).
    auto rowsOf = [&](const sampling::Axis& tap) {
        const std::uint8_t* top = pixels + tap.first * storedRow;
        return std::pair(top, h > 1 ? top + storedRow : top);
    };

    if (!turns) {
        std::vector<std::int32_t> columnFirsts(columnTaps.size());
        std::vector<Weights> columnWeights(columnTaps.size());
        for (std::size_t x = 0; x < columnTaps.size(); ++x) {
            columnFirsts[x] = columnTaps[x].first;
            columnWeights[x] = {weightsOf(columnTaps[x].weight)};
        }
        // A band of result rows, each from its pair of stored rows: the first
        // halves along the row into a line (with one entry more, a copy of
        // the last, so that a tap's pair stays inside a one-pixel-wide
        // bitmap), then each pixel from the line.
#pragma omp parallel if (width * height > parallelPixels)
        {
            std::vector<std::int16_t> line(4 * static_cast<std::size_t>(w + 1));
#pragma omp for schedule(static, band)
            for (long y = 0; y < height; ++y) {
                const auto [top, bottom] = rowsOf(rowTaps[static_cast<std::size_t>(y)]);
                blendRows(top, bottom, w, rowTaps[static_cast<std::size_t>(y)].weight, line.data(), 4);
                std::copy_n(&line[4 * static_cast<std::size_t>(w - 1)], 4, &line[4 * static_cast<std::size_t>(w)]);
                finishAlong(line.data(), columnFirsts.data(), columnWeights.data(), width, resultRow(y));
            }
        }
    } else {
        // A band of result columns, each from its pair of stored rows (a
        // turned column runs along them): the first halves down the whole
        // stored rows, the band's entries side by side for each stored
        // column, then each result row's run through the band from the two
        // stored columns its tap pairs. Every read is along a stored row.
        const long bands = (width + band - 1) / band;
#pragma omp parallel if (width * height > parallelPixels)
        {
            std::vector<std::int16_t> entries(4 * static_cast<std::size_t>(band) * static_cast<std::size_t>(w));
            const std::ptrdiff_t stride = 4 * band;  // u16 from one stored column's entries to the next's
#pragma omp for schedule(static)
            for (long b = 0; b < bands; ++b) {
                const long x0 = b * band, columns = std::min(band, width - x0);
                for (long c = 0; c < columns; ++c) {
                    const auto [top, bottom] = rowsOf(columnTaps[static_cast<std::size_t>(x0 + c)]);
                    blendRows(top, bottom, w, columnTaps[static_cast<std::size_t>(x0 + c)].weight,
                              entries.data() + 4 * c, stride);
                }
                for (long y = 0; y < height; ++y) {
                    const sampling::Axis tap = rowTaps[static_cast<std::size_t>(y)];
                    const std::int16_t* a = entries.data() + tap.first * stride;
                    finishRun(a, w > 1 ? a + stride : a, columns, tap.weight, resultRow(y) + x0);
                }
            }
        }
    }

    // A last column or row that the size covers only in part, weighted by that part.
    const auto lastColumnPart = static_cast<std::uint32_t>(std::lround((size.width - static_cast<double>(width - 1)) * 256));
    const auto lastRowPart = static_cast<std::uint32_t>(std::lround((size.height - static_cast<double>(height - 1)) * 256));
    if (lastColumnPart < 256)
        for (long y = 0; y < height; ++y) resultRow(y)[width - 1] = partOf(resultRow(y)[width - 1], lastColumnPart);
    if (lastRowPart < 256)
        for (long x = 0; x < width; ++x) resultRow(height - 1)[x] = partOf(resultRow(height - 1)[x], lastRowPart);
    return cg::Image::wrap(static_cast<std::size_t>(width), static_cast<std::size_t>(height), 8, 32, bytesPerRow,
                           bitmap->colorSpace(), bgra, storage->data(), storage);
}

std::shared_ptr<ui::Image> uprightCopy(const ui::Image& image) {
    const auto& stored = image.cgImage();
    if (!isPremultipliedBGRA(stored)) return nullptr;
    // Bitmaps do not change: an upright one serves as its own copy.
    if (image.imageOrientation() == ui::Image::Orientation::up) return ui::Image::make(stored, image.scale());
    const auto w = static_cast<double>(stored->width()), h = static_cast<double>(stored->height());
    auto drawn = drawnUpright(image, ui::Image::swapsSides(image.imageOrientation()) ? cg::Size{h, w} : cg::Size{w, h});
    return drawn ? ui::Image::make(std::move(drawn), image.scale()) : nullptr;
}

}  // namespace quillmoren
