#include "platform/mtl/SpanWriter.h"

#include <algorithm>
#include <cstring>

namespace mtl::detail {
namespace {

typedef float Vec4 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes4 __attribute__((vector_size(4)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

inline std::uint8_t toUnorm(float value) {
    // Also maps NaN to 0.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

// The bytes of a word (B, G, R, A) as floats in 0 … 1.
inline Vec4 unpack(std::uint32_t word) {
    Bytes4 bytes;
    std::memcpy(&bytes, &word, 4);
    return __builtin_convertvector(bytes, Vec4) * (1.0f / 255.0f);
}

// Floats in 0 … 1 back to a word, rounding once.
inline std::uint32_t pack(Vec4 v) {
    const Vec4 zero{0, 0, 0, 0}, one{1, 1, 1, 1};
    v = v > zero ? v : zero;
    v = v < one ? v : one;
    const Bytes4 bytes = __builtin_convertvector(__builtin_convertvector(v * 255.0f + 0.5f, Int4), Bytes4);
    std::uint32_t word;
    std::memcpy(&word, &bytes, 4);
    return word;
}

inline float factor(BlendFactor f, float sourceAlpha) {
    switch (f) {
    case BlendFactor::zero: return 0.0f;
    case BlendFactor::one: return 1.0f;
    case BlendFactor::sourceAlpha: return sourceAlpha;
    case BlendFactor::oneMinusSourceAlpha: return 1.0f - sourceAlpha;
    }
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
}

void writeSpan(const Target& target, const Blend& blend, int x, int y, int count, const std::uint32_t* colors) {
    std::uint8_t* p = target.data + static_cast<std::size_t>(y) * target.bytesPerRow + static_cast<std::size_t>(x) * 4;
    switch (blend.mode) {
    case BlendMode::replace:
        std::memcpy(p, colors, static_cast<std::size_t>(count) * 4);
        break;
    case BlendMode::sourceOver:
        for (int i = 0; i < count; ++i, p += 4) {
            const std::uint32_t s = colors[i];
            const std::uint32_t alpha = s >> 24;
            if (alpha == 255) {
                store(p, s);
            } else if (alpha != 0) {
                // Colour: s·a + d·(1 − a); alpha: a·a + d·(1 − a).
                const float sa = static_cast<float>(alpha) * (1.0f / 255.0f);
                store(p, pack(unpack(s) * sa + unpack(load(p)) * (1.0f - sa)));
            }
        }
        break;
    case BlendMode::general:
        for (int i = 0; i < count; ++i, p += 4) {
            const Vec4 s = unpack(colors[i]);
            const float sa = s[3];
            const float fsRGB = factor(blend.srcRGB, sa), fdRGB = factor(blend.dstRGB, sa);
            const Vec4 fs{fsRGB, fsRGB, fsRGB, factor(blend.srcAlpha, sa)};
            const Vec4 fd{fdRGB, fdRGB, fdRGB, factor(blend.dstAlpha, sa)};
            store(p, pack(s * fs + unpack(load(p)) * fd));
        }
        break;
    }
}

}  // namespace mtl::detail
