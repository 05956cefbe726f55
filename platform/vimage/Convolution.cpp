#include "platform/vimage/Convolution.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The fast rows are also built for AVX2 machines, picked when the program
// loads. The sanitizer builds make one plain version instead: the resolver
// that picks runs before a sanitizer's runtime is ready, and would crash
// there if it were instrumented.
#if defined(__x86_64__) && !defined(QM_NO_VECTOR_CLONES)
#define QM_ROW_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define QM_ROW_CLONES
#endif

namespace vimage {
namespace {

using std::int64_t;

// Kernels up to this many taps sum in 32-bit lanes and divide in float;
// larger ones take wide integers.
constexpr std::uint64_t fastTaps = 4095;

__extension__ typedef unsigned __int128 Wide;

// Four 64-bit (column) or 128-bit (window) sums, for kernels too large for
// 32-bit lanes.
template <class T>
struct Lanes4 {
    T v[4] = {0, 0, 0, 0};
    Lanes4& operator+=(const Lanes4& o) {
        for (int c = 0; c < 4; ++c) v[c] += o.v[c];
        return *this;
    }
    Lanes4& operator-=(const Lanes4& o) {
        for (int c = 0; c < 4; ++c) v[c] -= o.v[c];
        return *this;
    }
};

template <class T>
inline void load(Lanes4<T>& lanes, const std::uint8_t* p) {
    for (int c = 0; c < 4; ++c) lanes.v[c] = p[c];
}
template <class T>
inline Lanes4<T> times(const Lanes4<T>& lanes, int64_t n) {
    Lanes4<T> out;
    for (int c = 0; c < 4; ++c) out.v[c] = lanes.v[c] * static_cast<T>(n);
    return out;
}
// Widens a column sum into the type of a window sum.
inline Lanes4<Wide> widen(const Lanes4<std::uint64_t>& lanes) {
    Lanes4<Wide> out;
    for (int c = 0; c < 4; ++c) out.v[c] = lanes.v[c];
    return out;
}

// The exact form: floor((2 sum + taps) / (2 taps)), half up.
struct WideMean {
    Wide taps;
    explicit WideMean(std::uint64_t t) : taps(t) {}
    void operator()(const Lanes4<Wide>& sum, std::uint8_t* out) const {
        for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((2 * sum.v[c] + taps) / (2 * taps));
    }
};

struct Job {
    const std::uint8_t* src;
    std::size_t srcRowBytes;
    int64_t srcWidth, srcHeight;
    std::uint8_t* dest;
    std::size_t destRowBytes;
    int64_t width, height;
    int64_t offsetX, offsetY;
    int64_t radiusY, radiusX;  // half the kernel sides
};

inline int64_t clampIndex(int64_t i, int64_t n) { return std::clamp<int64_t>(i, 0, n - 1); }

// How many of the indices a..b fall before 0 and at or after n; the rest,
// max(a, 0)..min(b, n - 1), lie inside.
struct Split {
    int64_t before, after, first, last;
};
inline Split split(int64_t a, int64_t b, int64_t n) {
    Split s{};
    s.before = a < 0 ? std::min<int64_t>(b, -1) - a + 1 : 0;
    s.after = b >= n ? b - std::max(a, n) + 1 : 0;
    s.first = std::max<int64_t>(a, 0);
    s.last = std::min(b, n - 1);
    return s;
}

// Output rows y0..y1-1 for any kernel: running sums down the columns the
// rows need, then a running sum along each row over those column sums, in
// integers wide enough for kernels up to 2^32 - 1 on a side.
void convolveRowsWide(const Job& job, int64_t y0, int64_t y1) {
    using Column = Lanes4<std::uint64_t>;
    using Window = Lanes4<Wide>;
    const WideMean mean(static_cast<std::uint64_t>(2 * job.radiusX + 1) * static_cast<std::uint64_t>(2 * job.radiusY + 1));
    // Source columns that any window of these rows reads (edges included
    // whenever a window runs past them).
    const int64_t c0 = std::max<int64_t>(0, job.offsetX - job.radiusX);
    const int64_t c1 = std::min(job.srcWidth, job.offsetX + job.width + job.radiusX);
    const int64_t columns = c1 - c0;
    std::vector<Column> sums(static_cast<std::size_t>(columns));
    auto row = [&](int64_t y) { return job.src + static_cast<std::size_t>(y) * job.srcRowBytes + c0 * 4; };

    // Column sums for the window of the first row: rows above and below the
    // source count as its edge rows.
    {
        const int64_t centre = job.offsetY + y0;
        const Split s = split(centre - job.radiusY, centre + job.radiusY, job.srcHeight);
        for (int64_t c = 0; c < columns; ++c) {
            Column top, bottom;
            load(top, row(0) + c * 4);
            load(bottom, row(job.srcHeight - 1) + c * 4);
            Column sum = times(top, s.before);
            sum += times(bottom, s.after);
            for (int64_t y = s.first; y <= s.last; ++y) {
                Column v;
                load(v, row(y) + c * 4);
                sum += v;
            }
            sums[static_cast<std::size_t>(c)] = sum;
        }
    }

    for (int64_t y = y0; y < y1; ++y) {
        if (y > y0) {
            // Slide the column window down one row.
            const int64_t centre = job.offsetY + y;
            const std::uint8_t* in = row(clampIndex(centre + job.radiusY, job.srcHeight));
            const std::uint8_t* out = row(clampIndex(centre - job.radiusY - 1, job.srcHeight));
            for (int64_t c = 0; c < columns; ++c) {
                Column add, remove;
                load(add, in + c * 4);
                load(remove, out + c * 4);
                sums[static_cast<std::size_t>(c)] += add;
                sums[static_cast<std::size_t>(c)] -= remove;
            }
        }
        auto column = [&](int64_t x) {
            return widen(sums[static_cast<std::size_t>(clampIndex(x, job.srcWidth) - c0)]);
        };
        const Split s = split(job.offsetX - job.radiusX, job.offsetX + job.radiusX, job.srcWidth);
        Window total = times(column(0), s.before);
        total += times(column(job.srcWidth - 1), s.after);
        for (int64_t x = s.first; x <= s.last; ++x) total += column(x);
        std::uint8_t* target = job.dest + static_cast<std::size_t>(y) * job.destRowBytes;
        for (int64_t x = 0; x < job.width; ++x) {
            if (x > 0) {
                const int64_t centre = job.offsetX + x;
                total += column(centre + job.radiusX);
                total -= column(centre - job.radiusX - 1);
            }
            mean(total, target + x * 4);
        }
    }
}

// The mean of a 16-bit window sum over an odd number of taps up to 255,
// rounded half up, as floor((sum + (taps - 1) / 2) / taps) (no mean of an
// odd count lies halfway), by a multiply and shifts exact for every 16-bit
// dividend (division by an invariant integer, the round-up method).
struct SmallMean {
    std::uint16_t taps, half, multiplier = 0;
    int shift = 0;

    explicit SmallMean(std::uint16_t t) : taps(t), half(static_cast<std::uint16_t>((t - 1) / 2)) {
        if (t <= 1) return;
        int log = 0;
        while ((1u << log) < t) ++log;  // ceil(log2 t)
        multiplier = static_cast<std::uint16_t>((65536u * ((1u << log) - t)) / t + 1);
        shift = log - 1;
    }

    void run(const std::uint16_t* sums, std::uint8_t* out, std::size_t count) const {
        if (taps <= 1) {
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(sums[i]);
            return;
        }
        static const bool wide = __builtin_cpu_supports("avx2");
        const std::size_t done = wide ? runWide(sums, out, count) : runNarrow(sums, out, count);
        for (std::size_t i = done; i < count; ++i) out[i] = one(sums[i]);
    }

private:
    std::uint8_t one(std::uint16_t sum) const {
        const std::uint32_t y = static_cast<std::uint16_t>(sum + half);
        const std::uint32_t high = (y * multiplier) >> 16;
        return static_cast<std::uint8_t>((high + ((y - high) >> 1)) >> shift);
    }

    // Sixteen or thirty-two lanes at a time; returns how many were done.
    std::size_t runNarrow(const std::uint16_t* sums, std::uint8_t* out, std::size_t count) const {
        const __m128i h = _mm_set1_epi16(static_cast<short>(half)), m = _mm_set1_epi16(static_cast<short>(multiplier));
        const __m128i s = _mm_cvtsi32_si128(shift);
        std::size_t i = 0;
        for (; i + 16 <= count; i += 16) {
            __m128i q[2];
            for (int k = 0; k < 2; ++k) {
                const __m128i y = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 8 * k)), h);
                const __m128i high = _mm_mulhi_epu16(y, m);
                q[k] = _mm_srl_epi16(_mm_add_epi16(high, _mm_srli_epi16(_mm_sub_epi16(y, high), 1)), s);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(q[0], q[1]));
        }
        return i;
    }

    __attribute__((target("avx2"))) std::size_t runWide(const std::uint16_t* sums, std::uint8_t* out,
                                                        std::size_t count) const {
        const __m256i h = _mm256_set1_epi16(static_cast<short>(half));
        const __m256i m = _mm256_set1_epi16(static_cast<short>(multiplier));
        const __m128i s = _mm_cvtsi32_si128(shift);
        std::size_t i = 0;
        for (; i + 32 <= count; i += 32) {
            __m256i q[2];
            for (int k = 0; k < 2; ++k) {
                const __m256i y =
                    _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + i + 16 * k)), h);
                const __m256i high = _mm256_mulhi_epu16(y, m);
                q[k] = _mm256_srl_epi16(_mm256_add_epi16(high, _mm256_srli_epi16(_mm256_sub_epi16(y, high), 1)), s);
            }
            // The pack interleaves the halves of each; put them back in order.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(q[0], q[1]), 0xd8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
        }
        return i;
    }
};

// The same for kernels of up to fastTaps taps, in flat lanes that vectorise:
// 32-bit, or 16-bit (twice as many to a vector) while a window's sum stays
// below 2^16. Column sums live in a row padded with copies of the edge
// columns so every window reads plain memory; the window sums along the row
// are a prefix sum of differences.
template <class Lane>
QM_ROW_CLONES void convolveRowsFast(const Job& job, int64_t y0, int64_t y1) {
    typedef Lane Pixel __attribute__((vector_size(4 * sizeof(Lane))));
    const int64_t kernelX = 2 * job.radiusX + 1;
    const int64_t base = job.offsetX - job.radiusX;  // the source column of padded column 0
    const int64_t padded = job.width + kernelX - 1;
    const int64_t c0 = std::max<int64_t>(0, base), c1 = std::min(job.srcWidth, base + padded);
    const int64_t before = c0 - base, real = c1 - c0;
    std::vector<Lane> columns(static_cast<std::size_t>(padded * 4));
    std::vector<Lane> windows(static_cast<std::size_t>(job.width * 4));
    Lane* sums = columns.data() + before * 4;  // the first real column
    Lane* total = windows.data();
    const std::size_t lanes = static_cast<std::size_t>(real * 4);
    auto row = [&](int64_t y) { return job.src + static_cast<std::size_t>(y) * job.srcRowBytes + c0 * 4; };
    const float inverse = 1.0f / static_cast<float>(kernelX * (2 * job.radiusY + 1));
    const SmallMean divide(static_cast<std::uint16_t>(kernelX * (2 * job.radiusY + 1)));

    {
        const int64_t centre = job.offsetY + y0;
        const Split s = split(centre - job.radiusY, centre + job.radiusY, job.srcHeight);
        const std::uint8_t* top = row(0);
        const std::uint8_t* bottom = row(job.srcHeight - 1);
        for (std::size_t i = 0; i < lanes; ++i)
            sums[i] = static_cast<Lane>(top[i] * static_cast<Lane>(s.before) + bottom[i] * static_cast<Lane>(s.after));
        for (int64_t y = s.first; y <= s.last; ++y) {
            const std::uint8_t* in = row(y);
            for (std::size_t i = 0; i < lanes; ++i) sums[i] = static_cast<Lane>(sums[i] + in[i]);
        }
    }
    for (int64_t y = y0; y < y1; ++y) {
        if (y > y0) {
            const int64_t centre = job.offsetY + y;
            const std::uint8_t* in = row(clampIndex(centre + job.radiusY, job.srcHeight));
            const std::uint8_t* out = row(clampIndex(centre - job.radiusY - 1, job.srcHeight));
            for (std::size_t i = 0; i < lanes; ++i) sums[i] = static_cast<Lane>(sums[i] + in[i] - out[i]);
        }
        // Edge columns repeat outward.
        for (int64_t j = 0; j < before; ++j) std::memcpy(&columns[j * 4], sums, sizeof(Pixel));
        for (int64_t j = before + real; j < padded; ++j) std::memcpy(&columns[j * 4], sums + (real - 1) * 4, sizeof(Pixel));

        const Lane* p = columns.data();
        for (int c = 0; c < 4; ++c) {
            Lane first = 0;
            for (int64_t j = 0; j < kernelX; ++j) first = static_cast<Lane>(first + p[j * 4 + c]);
            total[c] = first;
        }
        const std::size_t rest = static_cast<std::size_t>((job.width - 1) * 4);
        const Lane* entering = p + kernelX * 4;
        for (std::size_t i = 0; i < rest; ++i) total[4 + i] = static_cast<Lane>(entering[i] - p[i]);
        Pixel running;
        std::memcpy(&running, total, sizeof(Pixel));
        for (int64_t x = 1; x < job.width; ++x) {
            Pixel step;
            std::memcpy(&step, total + x * 4, sizeof(Pixel));
            running += step;
            std::memcpy(total + x * 4, &running, sizeof(Pixel));
        }
        std::uint8_t* target = job.dest + static_cast<std::size_t>(y) * job.destRowBytes;
        const std::size_t count = static_cast<std::size_t>(job.width * 4);
        if constexpr (sizeof(Lane) == 2) {
            divide.run(total, target, count);
        } else {
            // Rounded to nearest: with an odd number of taps no mean lies
            // exactly halfway, and the float error stays below the distance
            // 1 / (2 taps) between a mean and the nearest halfway point.
            for (std::size_t i = 0; i < count; ++i)
                target[i] = static_cast<std::uint8_t>(
                    static_cast<std::int32_t>(static_cast<float>(total[i]) * inverse + 0.5f));
        }
    }
}

// Bands of rows taken by the cores as they come free, so that a core slowed
// by other work holds up no more than one band. Each band starts its running
// sums afresh, which costs about a kernel's height of rows.
template <class Rows>
void inBands(const Job& job, const Rows& rows) {
    constexpr int64_t bandRows = 64;
    const int64_t bands = (job.height + bandRows - 1) / bandRows;
    const bool parallel = bands > 1 && job.width * job.height > (1 << 15);
#pragma omp parallel for schedule(dynamic) if (parallel)
    for (int64_t band = 0; band < bands; ++band)
        rows(band * bandRows, std::min(job.height, (band + 1) * bandRows));
}

}  // namespace

Error boxConvolveARGB8888(const Buffer& src, const Buffer& dest, void*, std::size_t srcOffsetToROIX,
                          std::size_t srcOffsetToROIY, std::uint32_t kernelHeight, std::uint32_t kernelWidth,
                          const std::uint8_t*, std::uint32_t flags) {
    if (kernelHeight % 2 == 0 || kernelWidth % 2 == 0) return Error::invalidKernelSize;
    if (!(flags & edgeExtend)) return Error::invalidEdgeStyle;
    if (dest.width == 0 || dest.height == 0) return Error::noError;
    if (src.data == nullptr || dest.data == nullptr) return Error::nullPointerArgument;
    constexpr std::size_t limit = std::size_t{1} << 40;
    if (src.width > limit || src.height > limit || dest.width > limit || dest.height > limit ||
        srcOffsetToROIX > limit || srcOffsetToROIY > limit)
        return Error::roiLargerThanInputBuffer;
    if (src.rowBytes < src.width * 4 || dest.rowBytes < dest.width * 4) return Error::invalidRowBytes;
    if (srcOffsetToROIX + dest.width > src.width || srcOffsetToROIY + dest.height > src.height)
        return Error::roiLargerThanInputBuffer;

    const Job job{static_cast<const std::uint8_t*>(src.data),
                  src.rowBytes,
                  static_cast<int64_t>(src.width),
                  static_cast<int64_t>(src.height),
                  static_cast<std::uint8_t*>(dest.data),
                  dest.rowBytes,
                  static_cast<int64_t>(dest.width),
                  static_cast<int64_t>(dest.height),
                  static_cast<int64_t>(srcOffsetToROIX),
                  static_cast<int64_t>(srcOffsetToROIY),
                  kernelHeight / 2,
                  kernelWidth / 2};
    const std::uint64_t taps = std::uint64_t{kernelHeight} * kernelWidth;
    if (taps <= 255) {
        inBands(job, [&](int64_t y0, int64_t y1) { convolveRowsFast<std::uint16_t>(job, y0, y1); });
    } else if (taps <= fastTaps) {
        inBands(job, [&](int64_t y0, int64_t y1) { convolveRowsFast<std::uint32_t>(job, y0, y1); });
    } else {
        inBands(job, [&](int64_t y0, int64_t y1) { convolveRowsWide(job, y0, y1); });
    }
    return Error::noError;
}

}  // namespace vimage
