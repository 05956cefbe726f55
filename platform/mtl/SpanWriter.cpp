/*
 * Turns the words a fragment function writes into stored pixels. clearWord and clearRows fill rows
 * with the clear colour. Blend sorts an attachment's factors into a replace, source-over or
 * general path, and writeSpan stores or blends a span's words into the target. ClearCoverage lets
 * a pass's first draw blend over the clear colour without storing it first: each of its writeSpan
 * calls sets one bit per column in a per-row bitmap, and fillGaps must run after the draw to store
 * the clear word wherever no bit is set.
 */
#include "platform/mtl/SpanWriter.h"

#include <algorithm>
#include <cstring>

namespace mtl::detail {
namespace {

// Lanes follow the word's byte order, B, G, R, A, so lane 3 is alpha.
typedef float Vec4 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes4 __attribute__((vector_size(4)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

inline std::uint8_t toUnorm(float value) {
    // Also maps NaN to 0.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

// The bytes of a word (B, G, R, A) as floats in 0 … 1.
inline Vec4 unpack(std::uint32_t word) {
    Bytes4 bytes;
    std::memcpy(&bytes, &word, 4);
    // Each byte widens to a float before scaling, so byte 255 becomes exactly 1.0.
    return __builtin_convertvector(bytes, Vec4) * (1.0f / 255.0f);
}

// Floats in 0 … 1 back to a word, rounding once.
inline std::uint32_t pack(Vec4 v) {
    const Vec4 zero{0, 0, 0, 0}, one{1, 1, 1, 1};
    // A NaN lane compares false here and becomes zero.
    v = v > zero ? v : zero;
    v = v < one ? v : one;
    // The lanes are non-negative, so truncating after + 0.5 rounds to nearest, as toUnorm does.
    const Bytes4 bytes = __builtin_convertvector(__builtin_convertvector(v * 255.0f + 0.5f, Int4), Bytes4);
    std::uint32_t word;
    std::memcpy(&word, &bytes, 4);
    return word;
}

// sourceAlpha is in 0 … 1; the Blend constructor passes 1 to learn what an opaque source yields.
inline float factor(BlendFactor f, float sourceAlpha) {
    switch (f) {
    case BlendFactor::zero: return 0.0f;
    case BlendFactor::one: return 1.0f;
    case BlendFactor::sourceAlpha: return sourceAlpha;
    case BlendFactor::oneMinusSourceAlpha: return 1.0f - sourceAlpha;
    }
    // Reached only for a value outside the four enumerators.
    return 0.0f;
}

inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

inline void store(std::uint8_t* p, std::uint32_t word) { std::memcpy(p, &word, 4); }

}  // namespace

std::uint32_t clearWord(const ClearColor& color) {
    const std::uint8_t pixel[4] = {toUnorm(static_cast<float>(color.blue)), toUnorm(static_cast<float>(color.green)),
                                   toUnorm(static_cast<float>(color.red)), toUnorm(static_cast<float>(color.alpha))};
    std::uint32_t word;
    std::memcpy(&word, pixel, 4);
    return word;
}

void clearRows(const Target& target, std::uint32_t word, int rowBegin, int rowEnd) {
    for (int y = rowBegin; y < rowEnd; ++y) {
        std::uint8_t* row = target.data + static_cast<std::size_t>(y) * target.bytesPerRow;
        for (int x = 0; x < target.width; ++x) store(row + static_cast<std::size_t>(x) * 4, word);
    }
}

Blend::Blend(const RenderPipelineColorAttachmentDescriptor& a) {
    // With blending off, the defaults stand: replace mode, and opaqueReplaces is true.
    if (!a.isBlendingEnabled) return;
    srcRGB = a.sourceRGBBlendFactor;
    dstRGB = a.destinationRGBBlendFactor;
    srcAlpha = a.sourceAlphaBlendFactor;
    dstAlpha = a.destinationAlphaBlendFactor;
    const bool over = srcRGB == BlendFactor::sourceAlpha && dstRGB == BlendFactor::oneMinusSourceAlpha &&
                      srcAlpha == BlendFactor::sourceAlpha && dstAlpha == BlendFactor::oneMinusSourceAlpha;
    const bool replaces = srcRGB == BlendFactor::one && dstRGB == BlendFactor::zero && srcAlpha == BlendFactor::one &&
                          dstAlpha == BlendFactor::zero;
    mode = over ? BlendMode::sourceOver : (replaces ? BlendMode::replace : BlendMode::general);
    // The factors are evaluated at source alpha 1. For source-over they give 1 and 0 on both
    // channel groups, so an opaque pixel can be stored without reading the destination.
    opaqueReplaces = factor(srcRGB, 1.0f) == 1.0f && factor(dstRGB, 1.0f) == 0.0f && factor(srcAlpha, 1.0f) == 1.0f &&
                     factor(dstAlpha, 1.0f) == 0.0f;
}

namespace {

// One pixel blended over `destination`.
std::uint32_t blendPixel(const Blend& blend, std::uint32_t s, std::uint32_t destination) {
    const std::uint32_t alpha = s >> 24;
    if (alpha == 255 && blend.opaqueReplaces) return s;
    if (blend.mode == BlendMode::sourceOver) {
        if (alpha == 255) return s;
        if (alpha == 0) return destination;
        // Colour: s·a + d·(1 − a); alpha: a·a + d·(1 − a).
        const float sa = static_cast<float>(alpha) * (1.0f / 255.0f);
        return pack(unpack(s) * sa + unpack(destination) * (1.0f - sa));
    }
    if (blend.mode == BlendMode::replace) return s;
    // General path: the three colour lanes share one factor pair and the alpha lane has its own.
    const Vec4 source = unpack(s);
    const float sa = source[3];
    const float fsRGB = factor(blend.srcRGB, sa), fdRGB = factor(blend.dstRGB, sa);
    const Vec4 fs{fsRGB, fsRGB, fsRGB, factor(blend.srcAlpha, sa)};
    const Vec4 fd{fdRGB, fdRGB, fdRGB, factor(blend.dstAlpha, sa)};
    return pack(source * fs + unpack(destination) * fd);
}

}  // namespace

// The row width is rounded up to whole 64-bit words (width 100 gives 2), and all bits start clear.
ClearCoverage::ClearCoverage(int firstRow, int rows, int width, std::uint32_t clearWord)
    : firstRow_(firstRow),
      rows_(rows),
      wordsPerRow_((width + 63) / 64),
      clearWord_(clearWord),
      bits_(static_cast<std::size_t>(rows) * wordsPerRow_, 0) {}

void ClearCoverage::writeSpan(const Target& target, const Blend& blend, int x, int y, int count,
                              const std::uint32_t* colors) {
    // rowBits subtracts firstRow_, so y must lie in [firstRow_, firstRow_ + rows_).
    std::uint64_t* bits = rowBits(y);
    std::uint8_t* p = target.data + static_cast<std::size_t>(y) * target.bytesPerRow + static_cast<std::size_t>(x) * 4;
    // The bits of columns [x, x + count), word by word.
    auto forEachWord = [&](auto&& visit) {
        for (int column = x, end = x + count; column < end;) {
            // Each step stops at the next multiple of 64 or at the span's end. For example, x = 60
            // and count = 10 give a 4-bit mask shifted by 60 in word 0, then a 6-bit mask at bit 0
            // of word 1.
            const int next = std::min(end, (column & ~63) + 64);
            const int width = next - column;
            // A full word is handled on its own, since shifting 1 by 64 would be undefined.
            const std::uint64_t mask = (width == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << width) - 1)) << (column & 63);
            visit(bits[column >> 6], mask);
            column = next;
        }
    };
    bool fresh = true;
    // The span is fresh only when none of its columns has been written yet.
    forEachWord([&](std::uint64_t word, std::uint64_t mask) { fresh = fresh && (word & mask) == 0; });
    if (fresh) {
        // The first pixels here: over the clear colour, not read.
        bool opaque = blend.mode == BlendMode::replace;
        if (!opaque && blend.opaqueReplaces) {
            std::uint32_t all = ~0u;
            // ANDing every word leaves an alpha byte of 255 only if all the pixels are opaque.
            for (int i = 0; i < count; ++i) all &= colors[i];
            opaque = (all >> 24) == 255;
        }
        if (opaque) {
            std::memcpy(p, colors, static_cast<std::size_t>(count) * 4);
        } else {
            // Blends over the held clear word without reading the target, which still holds no
            // clear colour here.
            for (int i = 0; i < count; ++i) store(p + static_cast<std::size_t>(i) * 4, blendPixel(blend, colors[i], clearWord_));
        }
    } else {
        for (int i = 0; i < count; ++i, p += 4) {
            const int column = x + i;
            // A partly covered span picks its destination per pixel: the stored word where the bit
            // is set, the clear word elsewhere.
            const bool covered = (bits[column >> 6] >> (column & 63)) & 1;
            store(p, blendPixel(blend, colors[i], covered ? load(p) : clearWord_));
        }
    }
    // The bits are set only after blending, so the coverage test above sees the state from before
    // this span.
    forEachWord([](std::uint64_t& word, std::uint64_t mask) { word |= mask; });
}

void ClearCoverage::fillGaps(const Target& target) const {
    for (int r = 0; r < rows_; ++r) {
        const std::uint64_t* bits = bits_.data() + static_cast<std::size_t>(r) * wordsPerRow_;
        std::uint8_t* row = target.data + static_cast<std::size_t>(firstRow_ + r) * target.bytesPerRow;
        for (int w = 0; w < wordsPerRow_; ++w) {
            if (bits[w] == ~std::uint64_t{0}) continue;
            // Bits past the target width are never set, so the last word of a row is always
            // visited, but end keeps its stores inside the row.
            const int end = std::min(target.width, (w + 1) * 64);
            for (int column = w * 64; column < end; ++column) {
                if (!((bits[w] >> (column & 63)) & 1)) store(row + static_cast<std::size_t>(column) * 4, clearWord_);
            }
        }
    }
}

void writeSpan(const Target& target, const Blend& blend, int x, int y, int count, const std::uint32_t* colors) {
    std::uint8_t* p = target.data + static_cast<std::size_t>(y) * target.bytesPerRow + static_cast<std::size_t>(x) * 4;
    switch (blend.mode) {
    case BlendMode::replace:
        // Replace never reads the destination.
        std::memcpy(p, colors, static_cast<std::size_t>(count) * 4);
        break;
    case BlendMode::sourceOver:
        for (int i = 0; i < count; ++i, p += 4) {
            const std::uint32_t s = colors[i];
            const std::uint32_t alpha = s >> 24;
            if (alpha == 255) {
                store(p, s);
            } else if (alpha != 0) {
                store(p, blendPixel(blend, s, load(p)));
            }
        }
        break;
    case BlendMode::general:
        for (int i = 0; i < count; ++i, p += 4) {
            const std::uint32_t s = colors[i];
            store(p, (s >> 24) == 255 && blend.opaqueReplaces ? s : blendPixel(blend, s, load(p)));
        }
        break;
    }
}

}  // namespace mtl::detail
