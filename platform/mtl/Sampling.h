#pragma once

// The one sampling core of the shader functions: bilinear filtering of a
// BGRA8 texture on spans of pixels, in integer fixed point, inlined into the
// function that samples (nothing here is called through a pointer).
//
// A coordinate in source pixels (texel centres at i + ½) becomes a texel
// position with 8 fractional bits; each output is the exact bilinear blend of
// the four texels with those integer weights, rounded once. So a coordinate
// on a texel centre returns that texel exactly, and the same coordinate gives
// the same bytes wherever and however often it is sampled.
//
// What lies beyond the texture is the edge policy's:
//   Edge::zero   taps outside read transparent black (a clamp-to-zero sampler);
//   Edge::clamp  coordinates stop at the outermost texel centres, so the edge
//                texels repeat (a clamp-to-edge sampler, and the warps).
//
// Results go to a sink: BGRA8 words (WordSink), or unrounded values that
// become floats per channel (PreciseSink), for functions that keep computing
// with the colour.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/mtl/ShaderInterface.h"

namespace mtl::shader {

enum class Edge : std::uint8_t { zero, clamp };

inline Edge edgeOf(const SamplerArgument& sampler) {
    return sampler.address == AddressMode::clampToZero ? Edge::zero : Edge::clamp;
}

namespace sampling {

typedef std::uint8_t U8x4 __attribute__((vector_size(4)));
typedef std::uint8_t U8x16 __attribute__((vector_size(16)));
typedef std::uint64_t U64x2 __attribute__((vector_size(16)));
typedef std::uint16_t U16x4 __attribute__((vector_size(8)));
typedef std::uint16_t U16x8 __attribute__((vector_size(16)));
typedef std::uint32_t U32x4 __attribute__((vector_size(16)));
// Eight pixels' channels at once, for runs along a row.
typedef std::uint8_t U8x32 __attribute__((vector_size(32)));
typedef std::uint16_t U16x32 __attribute__((vector_size(64)));
typedef std::uint32_t U32x32 __attribute__((vector_size(128)));

// Fractional bits of a texel position, and the weight of a whole texel.
inline constexpr int kBits = 8;
inline constexpr int kOne = 1 << kBits;

// B, G, R, A of the bilinear blend × 65536: `row0` and `row1` point at the
// left texel of the upper and lower pair, `fx` and `fy` (0 … 256) weigh the
// right and lower texels.
// Eight bytes in the low half of a register, the upper half zero (one load,
// with no trip through memory).
inline U8x16 loadPair(const std::uint8_t* p) {
    std::uint64_t pair;
    std::memcpy(&pair, p, 8);
    return (U8x16)U64x2{pair, 0};
}

// Eight bytes widened to 16 bits (interleaved with zeros: one instruction).
inline U16x8 widenPair(const std::uint8_t* p) {
    const U8x16 bytes = loadPair(p);
    const U8x16 words = __builtin_shufflevector(bytes, U8x16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    U16x8 v;
    std::memcpy(&v, &words, 16);
    return v;
}

inline U32x4 blend(const std::uint8_t* row0, const std::uint8_t* row1, std::uint32_t fx, std::uint32_t fy) {
    // Vertical first, in 16 bits: at most 255 × 256. Each blend is written
    // a·256 + (b − a)·f, one multiplication; the arithmetic wraps, and the
    // exact result fits, so it comes out exact.
    const U16x8 t = widenPair(row0), b = widenPair(row1);
    const U16x8 v = (t << kBits) + (b - t) * static_cast<std::uint16_t>(fy);
    // The left and right texels' channels, widened to 32 bits the same way.
    const U16x8 leftWords = __builtin_shufflevector(v, U16x8{}, 0, 8, 1, 9, 2, 10, 3, 11),
                rightWords = __builtin_shufflevector(v, U16x8{}, 4, 12, 5, 13, 6, 14, 7, 15);
    U32x4 l, r;
    std::memcpy(&l, &leftWords, 16);
    std::memcpy(&r, &rightWords, 16);
    return (l << kBits) + (r - l) * fx;
}

// Only the horizontal blend, for a position on a row's centre line: × 65536.
inline U32x4 blendRow(const std::uint8_t* row, std::uint32_t fx) {
    // The pair's bytes widened straight to 32 bits, the left texel's then the right's.
    const U8x16 bytes = loadPair(row);
    const U8x16 left = __builtin_shufflevector(bytes, U8x16{}, 0, 16, 16, 16, 1, 16, 16, 16, 2, 16, 16, 16, 3, 16, 16, 16),
                right = __builtin_shufflevector(bytes, U8x16{}, 4, 16, 16, 16, 5, 16, 16, 16, 6, 16, 16, 16, 7, 16, 16, 16);
    U32x4 l, r;
    std::memcpy(&l, &left, 16);
    std::memcpy(&r, &right, 16);
    return (l * (kOne - fx) + r * fx) << kBits;
}

// A blend × 65536 rounded to its four bytes, as one word: each channel's
// low byte, gathered by one byte shuffle.
inline std::uint32_t toWord(U32x4 c) {
    const U8x16 all = (U8x16)((c + 0x8000u) >> 16);
    const U8x4 bytes = __builtin_shufflevector(all, all, 0, 4, 8, 12);
    std::uint32_t word;
    std::memcpy(&word, &bytes, 4);
    return word;
}

inline std::uint32_t loadWord(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// Positions in fixed point: 8 fractional bits, texel centres on whole
// numbers. Beyond the texture, clamp stops at the outermost centres, and zero
// stops two texels out (every tap past that reads zero too); NaN goes to the
// low end. Written as plain loops over arrays, so they vectorise.
template <Edge edge>
inline void toFixed(const float* in, int count, int size, std::int32_t* out) {
    const float side = static_cast<float>(size);
    const float lo = edge == Edge::clamp ? 0.5f : -2.0f, hi = edge == Edge::clamp ? side - 0.5f : side + 2.0f;
    // Shifted to be positive, so truncation rounds to nearest.
    constexpr float kShift = 1024.0f;
    for (int i = 0; i < count; ++i) {
        const float v = in[i];
        const float c = v > lo ? (v < hi ? v : hi) : lo;
        out[i] = static_cast<std::int32_t>(c * static_cast<float>(kOne) + (kShift * kOne - kOne / 2 + 0.5f)) -
                 static_cast<std::int32_t>(kShift * kOne);
    }
}

// A position split into its upper-left tap and weights. With clamp, a
// position on the last centre takes the pair before it at full weight, so the
// pair never reaches past the texture when it has two texels along the axis.
struct Axis {
    int first;
    std::uint32_t weight;
};
template <Edge edge>
inline Axis split(std::int32_t fixed, int size) {
    Axis axis{fixed >> kBits, static_cast<std::uint32_t>(fixed & (kOne - 1))};
    if (edge == Edge::clamp && axis.first >= size - 1 && size >= 2) axis = {size - 2, kOne};
    return axis;
}

// The texel at (x, y) under the edge policy.
template <Edge edge>
inline std::uint32_t texel(const TextureArgument& t, int x, int y) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) {
        if (edge == Edge::zero) return 0;
        x = x < 0 ? 0 : (x >= t.width ? t.width - 1 : x);
        y = y < 0 ? 0 : (y >= t.height ? t.height - 1 : y);
    }
    return loadWord(t.data + static_cast<std::size_t>(y) * t.bytesPerRow + static_cast<std::size_t>(x) * 4);
}

// The blend of four taps fetched one by one: near and beyond the edges.
template <Edge edge>
inline U32x4 blendAnywhere(const TextureArgument& t, Axis x, Axis y) {
    std::uint32_t top[2] = {texel<edge>(t, x.first, y.first), texel<edge>(t, x.first + 1, y.first)};
    std::uint32_t bottom[2] = {texel<edge>(t, x.first, y.first + 1), texel<edge>(t, x.first + 1, y.first + 1)};
    return blend(reinterpret_cast<const std::uint8_t*>(top), reinterpret_cast<const std::uint8_t*>(bottom), x.weight,
                 y.weight);
}

inline const std::uint8_t* rowOf(const TextureArgument& t, int y) {
    return t.data + static_cast<std::size_t>(y) * t.bytesPerRow;
}

// The first of `count` texels that fixed-point positions fall on one after
// another (each on the centre of the next, all inside a row of `width`), or −1.
inline int consecutiveCentres(const std::int32_t* fixed, int count, int width) {
    const int first = fixed[0] >> kBits;
    if ((fixed[0] & (kOne - 1)) != 0 || first < 0 || first + count > width) return -1;
    // Any bit of difference, as a reduction that vectorises.
    std::int32_t differs = 0;
    for (int i = 0; i < count; ++i) differs |= fixed[i] ^ (fixed[0] + i * kOne);
    return differs == 0 ? first : -1;
}

// The first left tap of `count` fixed-point positions one texel apart with
// one fraction (each pair inside a row of `width`), or −1.
inline int evenRun(const std::int32_t* fixed, int count, int width) {
    const int first = fixed[0] >> kBits;
    const int reach = first + count + ((fixed[0] & (kOne - 1)) != 0 ? 1 : 0);
    if (first < 0 || reach > width) return -1;
    std::int32_t differs = 0;
    for (int i = 0; i < count; ++i) differs |= fixed[i] ^ (fixed[0] + i * kOne);
    return differs == 0 ? first : -1;
}

// Wide vectors pass by reference: no ABI depends on the machine's registers.
inline void load32(const std::uint8_t* p, U16x32& v) {
    U8x32 bytes;
    std::memcpy(&bytes, p, 32);
    v = __builtin_convertvector(bytes, U16x32);
}
inline void store32(std::uint32_t* out, const U16x32& v) {
    const U8x32 bytes = __builtin_convertvector(v, U8x32);
    std::memcpy(out, &bytes, 32);
}

// The words of `count` samples one texel apart along a row, the first with
// its left taps at `top` (and at `bottom` when the row position lies between
// two rows), all with the weights fx and fy: eight pixels a register, with
// the same integer steps, so the same bytes, as one blend after another.
inline void blendRun(const std::uint8_t* top, const std::uint8_t* bottom, std::uint32_t fx, std::uint32_t fy,
                     int count, std::uint32_t* out) {
    const auto wx = static_cast<std::uint16_t>(fx), wy = static_cast<std::uint16_t>(fy);
    auto vertical = [&](int i, U16x32& v) {
        U16x32 t, b;
        load32(top + i * 4, t);
        load32(bottom + i * 4, b);
        v = (t << kBits) + (b - t) * wy;
    };
    int i = 0;
    if (bottom == nullptr && fx == 0) {
        std::memcpy(out, top, static_cast<std::size_t>(count) * 4);
        return;
    } else if (bottom == nullptr) {
        for (; i + 8 <= count; i += 8) {
            U16x32 l, r;
            load32(top + i * 4, l);
            load32(top + i * 4 + 4, r);
            store32(out + i, ((l << kBits) + (r - l) * wx + 0x80) >> kBits);
        }
        for (; i < count; ++i) out[i] = toWord(blendRow(top + i * 4, fx));
        return;
    } else if (fx == 0) {
        // Only the vertical blend: the last pixel's right neighbour may lie past the row.
        for (; i + 8 <= count; i += 8) {
            U16x32 v;
            vertical(i, v);
            store32(out + i, (v + 0x80) >> kBits);
        }
        for (; i < count; ++i) {
            U8x4 t, b;
            std::memcpy(&t, top + i * 4, 4);
            std::memcpy(&b, bottom + i * 4, 4);
            const U16x4 t16 = __builtin_convertvector(t, U16x4), b16 = __builtin_convertvector(b, U16x4);
            const U8x4 bytes = __builtin_convertvector(((t16 << kBits) + (b16 - t16) * wy + 0x80) >> kBits, U8x4);
            std::memcpy(out + i, &bytes, 4);
        }
        return;
    } else {
        for (; i + 8 <= count; i += 8) {
            U16x32 left, right;
            vertical(i, left);
            vertical(i + 1, right);
            const U32x32 l = __builtin_convertvector(left, U32x32), r = __builtin_convertvector(right, U32x32);
            const U32x32 c = ((l << kBits) + (r - l) * fx + 0x8000) >> 16;
            const U8x32 bytes = __builtin_convertvector(c, U8x32);
            std::memcpy(out + i, &bytes, 32);
        }
    }
    for (; i < count; ++i) out[i] = toWord(blend(top + i * 4, bottom + i * 4, fx, fy));
}

}  // namespace sampling

// Receives samples as BGRA8 words.
struct WordSink {
    std::uint32_t* out;
    void word(int i, std::uint32_t w) const { out[i] = w; }
    void texels(const std::uint8_t* run, int count) const { std::memcpy(out, run, static_cast<std::size_t>(count) * 4); }
    void blend(int i, sampling::U32x4 c) const { out[i] = sampling::toWord(c); }
    void run(const std::uint8_t* top, const std::uint8_t* bottom, std::uint32_t fx, std::uint32_t fy,
             int count) const {
        sampling::blendRun(top, bottom, fx, fy, count, out);
    }
};

// Receives samples unrounded: a texel read as it is stays a word, a blend
// keeps 8 more bits than a word (B, G, R, A × 256); unpack() turns both into
// R, G, B, A floats in 0 … 1, one array each.
struct PreciseSink {
    std::uint32_t* words;   // a pixel's word, where `exact`
    std::uint16_t* blends;  // four values a pixel elsewhere
    std::uint8_t* exact;

    void word(int i, std::uint32_t w) const {
        words[i] = w;
        exact[i] = 1;
    }
    void blend(int i, sampling::U32x4 c) const {
        const sampling::U16x4 v = __builtin_convertvector((c + 0x80u) >> 8, sampling::U16x4);
        std::memcpy(blends + static_cast<std::size_t>(i) * 4, &v, 8);
        exact[i] = 0;
    }

    // Texels as they are, as floats (a loop that vectorises).
    static void unpackTexels(const std::uint8_t* run, int count, float* r, float* g, float* b, float* a) {
        constexpr float kWord = 1.0f / 255.0f;
        for (int i = 0; i < count; ++i) {
            b[i] = static_cast<float>(run[i * 4]) * kWord;
            g[i] = static_cast<float>(run[i * 4 + 1]) * kWord;
            r[i] = static_cast<float>(run[i * 4 + 2]) * kWord;
            a[i] = static_cast<float>(run[i * 4 + 3]) * kWord;
        }
    }

    // As a loop that vectorises.
    void unpack(int count, float* r, float* g, float* b, float* a) const {
        constexpr float kWord = 1.0f / 255.0f, kBlend = 1.0f / (255.0f * 256.0f);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t w = words[i];
            const bool e = exact[i] != 0;
            b[i] = e ? static_cast<float>(static_cast<std::int32_t>(w & 255)) * kWord
                     : static_cast<float>(static_cast<std::int32_t>(blends[i * 4])) * kBlend;
            g[i] = e ? static_cast<float>(static_cast<std::int32_t>((w >> 8) & 255)) * kWord
                     : static_cast<float>(static_cast<std::int32_t>(blends[i * 4 + 1])) * kBlend;
            r[i] = e ? static_cast<float>(static_cast<std::int32_t>((w >> 16) & 255)) * kWord
                     : static_cast<float>(static_cast<std::int32_t>(blends[i * 4 + 2])) * kBlend;
            a[i] = e ? static_cast<float>(static_cast<std::int32_t>(w >> 24)) * kWord
                     : static_cast<float>(static_cast<std::int32_t>(blends[i * 4 + 3])) * kBlend;
        }
    }
};

// Bilinear samples at `count` points (source pixels, texel centres at
// i + ½), every point on the row position y.
template <Edge edge, typename Sink>
inline void sampleRow(const TextureArgument& t, float y, const float* xs, int count, const Sink& sink) {
    using namespace sampling;
    std::int32_t fx[kMaxSpan], fy;
    toFixed<edge>(xs, count, t.width, fx);
    toFixed<edge>(&y, 1, t.height, &fy);
    const Axis row = split<edge>(fy, t.height);
    // A row position on a texel centre reads one row (a texture pass at its
    // own height, a horizontal stretch); its other row weighs nothing.
    int single = -1;
    if (row.weight == 0 && row.first >= 0 && row.first < t.height) single = row.first;
    if (row.weight == kOne && row.first + 1 >= 0 && row.first + 1 < t.height) single = row.first + 1;
    const bool pairInside = row.first >= 0 && row.first + 1 < t.height;
    const std::uint8_t* row0 = single >= 0 ? rowOf(t, single) : (pairInside ? rowOf(t, row.first) : nullptr);
    // Points one texel apart with one fraction (a pass at the texture's own
    // width, a shift, a vertical stretch): a run of blends of neighbours, or
    // those texels themselves.
    if constexpr (requires { sink.run(nullptr, nullptr, 0u, 0u, 0); }) {
        if (row0 != nullptr && count > 0) {
            const int first = evenRun(fx, count, t.width);
            if (first >= 0) {
                const std::size_t offset = static_cast<std::size_t>(first) * 4;
                return sink.run(row0 + offset, single >= 0 ? nullptr : row0 + t.bytesPerRow + offset,
                                static_cast<std::uint32_t>(fx[0] & (kOne - 1)), row.weight, count);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const Axis x = split<edge>(fx[i], t.width);
        const bool columnsInside = x.first >= 0 && x.first + 1 < t.width;
        if (single >= 0 && columnsInside) {
            const std::uint8_t* p = row0 + static_cast<std::size_t>(x.first) * 4;
            if (x.weight == 0) {
                sink.word(i, loadWord(p));
            } else if (x.weight == kOne) {
                sink.word(i, loadWord(p + 4));
            } else {
                sink.blend(i, blendRow(p, x.weight));
            }
        } else if (single < 0 && pairInside && columnsInside) {
            const std::size_t offset = static_cast<std::size_t>(x.first) * 4;
            sink.blend(i, blend(row0 + offset, row0 + t.bytesPerRow + offset, x.weight, row.weight));
        } else {
            sink.blend(i, blendAnywhere<edge>(t, x, row));
        }
    }
}

// Bilinear samples at `count` points (source pixels, texel centres at i + ½).
template <Edge edge, typename Sink>
inline void samplePoints(const TextureArgument& t, const float* xs, const float* ys, int count, const Sink& sink) {
    using namespace sampling;
    std::int32_t fx[kMaxSpan], fy[kMaxSpan];
    toFixed<edge>(xs, count, t.width, fx);
    toFixed<edge>(ys, count, t.height, fy);
    // Taps and weights for all points at once (loops that vectorise), and
    // whether every pair of taps lies inside the texture; then the blends.
    std::int32_t x0[kMaxSpan], y0[kMaxSpan], wx[kMaxSpan], wy[kMaxSpan];
    const std::int32_t lastX = t.width - 1, lastY = t.height - 1;
    std::int32_t lowest = 0, highestX = 0, highestY = 0;
    for (int i = 0; i < count; ++i) {
        std::int32_t cx = fx[i] >> kBits, cy = fy[i] >> kBits, ax = fx[i] & (kOne - 1), ay = fy[i] & (kOne - 1);
        if (edge == Edge::clamp) {
            // On the last centre: the pair before it at full weight.
            const bool atX = cx >= lastX && t.width >= 2, atY = cy >= lastY && t.height >= 2;
            cx = atX ? lastX - 1 : cx;
            ax = atX ? kOne : ax;
            cy = atY ? lastY - 1 : cy;
            ay = atY ? kOne : ay;
        }
        x0[i] = cx, y0[i] = cy, wx[i] = ax, wy[i] = ay;
        lowest = cx < lowest ? cx : lowest;
        lowest = cy < lowest ? cy : lowest;
        highestX = cx > highestX ? cx : highestX;
        highestY = cy > highestY ? cy : highestY;
    }
    if (count > 0 && lowest >= 0 && highestX < lastX && highestY < lastY) {
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = rowOf(t, y0[i]) + static_cast<std::size_t>(x0[i]) * 4;
            sink.blend(i, blend(p, p + t.bytesPerRow, static_cast<std::uint32_t>(wx[i]),
                                static_cast<std::uint32_t>(wy[i])));
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const Axis x{x0[i], static_cast<std::uint32_t>(wx[i])}, y{y0[i], static_cast<std::uint32_t>(wy[i])};
        if (x.first >= 0 && x.first < lastX && y.first >= 0 && y.first < lastY) {
            const std::uint8_t* p = rowOf(t, y.first) + static_cast<std::size_t>(x.first) * 4;
            sink.blend(i, blend(p, p + t.bytesPerRow, x.weight, y.weight));
        } else {
            sink.blend(i, blendAnywhere<edge>(t, x, y));
        }
    }
}

// Nearest-texel samples at `count` points (source pixels).
template <Edge edge, typename Sink>
inline void sampleNearest(const TextureArgument& t, const float* xs, const float* ys, int count, const Sink& sink) {
    for (int i = 0; i < count; ++i) {
        // Held just past the edges (NaN to the low side), then floored.
        auto cell = [](float v, int size) {
            const float hi = static_cast<float>(size) + 1.0f;
            v = v > -2.0f ? (v < hi ? v : hi) : -2.0f;
            return static_cast<int>(v + 2.0f) - 2;
        };
        sink.word(i, sampling::texel<edge>(t, cell(xs[i], t.width), cell(ys[i], t.height)));
    }
}

// The texels that a line of samples from normalised (u, v) in steps of
// (du, dv) reads one by one, when every sample falls on the centre of the
// next texel of one row inside the texture (a pass at the texture's own
// size): each sample is then exactly that texel, with either filter. Their
// first byte, or null.
inline const std::uint8_t* texelRun(const TextureArgument& t, float u, float v, float du, float dv, int count) {
    using namespace sampling;
    if (dv != 0.0f || count <= 0 || count > kMaxSpan) return nullptr;
    const float width = static_cast<float>(t.width), y = v * static_cast<float>(t.height);
    float xs[kMaxSpan];
    std::int32_t fx[kMaxSpan], fy;
    for (int i = 0; i < count; ++i) xs[i] = (u + du * static_cast<float>(i)) * width;
    toFixed<Edge::zero>(xs, count, t.width, fx);
    toFixed<Edge::zero>(&y, 1, t.height, &fy);
    const int row = fy >> kBits;
    if ((fy & (kOne - 1)) != 0 || row < 0 || row >= t.height) return nullptr;
    const int first = consecutiveCentres(fx, count, t.width);
    return first >= 0 ? rowOf(t, row) + static_cast<std::size_t>(first) * 4 : nullptr;
}

// Samples `count` points from normalised (u, v) in steps of (du, dv) with a
// bound sampler: its filter and its address mode as the edge policy.
template <typename Sink>
inline void sampleLine(const TextureArgument& t, const SamplerArgument& s, float u, float v, float du, float dv,
                       int count, const Sink& sink) {
    if (count <= 0) return;
    if constexpr (requires { sink.texels(nullptr, 0); }) {
        if (const std::uint8_t* run = texelRun(t, u, v, du, dv, count)) return sink.texels(run, count);
    }
    const float width = static_cast<float>(t.width), height = static_cast<float>(t.height);
    float xs[kMaxSpan], ys[kMaxSpan];
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        xs[i] = (u + du * f) * width;
        ys[i] = (v + dv * f) * height;
    }
    const bool clamp = edgeOf(s) == Edge::clamp;
    if (s.filter == Filter::nearest) {
        clamp ? sampleNearest<Edge::clamp>(t, xs, ys, count, sink) : sampleNearest<Edge::zero>(t, xs, ys, count, sink);
    } else if (dv == 0.0f) {
        clamp ? sampleRow<Edge::clamp>(t, ys[0], xs, count, sink) : sampleRow<Edge::zero>(t, ys[0], xs, count, sink);
    } else {
        clamp ? samplePoints<Edge::clamp>(t, xs, ys, count, sink) : samplePoints<Edge::zero>(t, xs, ys, count, sink);
    }
}

}  // namespace mtl::shader
