#pragma once

// The calling convention between the GPU stand-in and shader functions.
//
// Shader functions are plain C++ compiled into the shader module (or, in
// tests, into the test program). The GPU thread calls each function once per
// run of work, never once per pixel:
//   - a vertex function shades a range of vertex ids and writes, per vertex,
//     its clip position (x, y, z, w) followed by its varyings;
//   - a fragment function colours a horizontal span of up to kMaxSpan pixels
//     of one row; it gets the varyings at the centre of the span's first pixel
//     and their change per pixel to the right (they are linear in x), and
//     writes one RGBA float4 per pixel, unblended; blending is the pipeline's;
//   - a kernel runs a range of linear thread positions of the dispatch grid.
// Each function declares the argument slots it reads (Binding); the stand-in
// refuses pipelines and skips draws or dispatches whose bound arguments do
// not fit those declarations, so a function may read every declared byte
// without checking. Everything here is header-only: the shader module shares
// no state with the program.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mtl::shader {

// Bumped whenever a structure below changes; a module of another version is
// not loaded.
inline constexpr std::uint32_t kInterfaceVersion = 1;

inline constexpr int kMaxBufferSlots = 16;
inline constexpr int kMaxTextureSlots = 4;
inline constexpr int kMaxSamplerSlots = 4;
inline constexpr int kMaxVaryings = 8;
inline constexpr int kMaxSpan = 256;

// Plain (trivial) aggregates: `float4 c{}` is zero.
struct float2 {
    float x, y;
};
struct float4 {
    float x, y, z, w;
};
static_assert(sizeof(float4) == 16);

// A buffer bound at an index, or bytes set at encode time (a copy that lives
// as long as the command buffer). `length` counts from the bound offset.
struct BufferArgument {
    std::byte* data = nullptr;
    std::size_t length = 0;

    // Reads or writes a value at a byte offset (no alignment assumed).
    template <typename T>
    T load(std::size_t byteOffset = 0) const {
        T value;
        std::memcpy(&value, data + byteOffset, sizeof(T));
        return value;
    }
    template <typename T>
    void store(std::size_t byteOffset, const T& value) const {
        std::memcpy(data + byteOffset, &value, sizeof(T));
    }
};

// A BGRA8Unorm texture: rows from the first (v = 0) to the last (v = 1).
struct TextureArgument {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
};

enum class Filter : std::uint8_t { nearest, linear };
enum class AddressMode : std::uint8_t { clampToEdge, clampToZero };

struct SamplerArgument {
    Filter filter = Filter::nearest;
    AddressMode address = AddressMode::clampToEdge;
};

// The linear clamp-to-zero sampler that a function without a bound sampler
// uses as its own constant sampler.
inline constexpr SamplerArgument kLinearClampToZero{Filter::linear, AddressMode::clampToZero};

// One stage's argument table: buffers and bytes share the buffer slots.
struct Arguments {
    BufferArgument buffers[kMaxBufferSlots];
    TextureArgument textures[kMaxTextureSlots];
    SamplerArgument samplers[kMaxSamplerSlots];
};

// Fragment work: pixels x .. x + count - 1 of row y (row 0 is the target's
// first row). start[k] is varying k at the centre of pixel x; step[k] its
// change per pixel to the right.
struct FragmentSpan {
    int x = 0;
    int y = 0;
    int count = 0;
    const float* start = nullptr;
    const float* step = nullptr;
};


// Kernel work: linear thread positions first .. first + count - 1 of a grid of
// width × height × depth launched threads (position p is x = p % width,
// y = p / width % height, z = p / (width × height)).
struct GridSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
};

// out points at the record of vertex `firstVertex`; records are `stride`
// floats apart: position x, y, z, w, then the varyings.
using VertexFunction = void(const Arguments& args, std::uint32_t firstVertex, std::uint32_t count, float* out,
                            std::uint32_t stride);
// out receives `span.count` colours, R, G, B, A, straight (not blended).
using FragmentFunction = void(const Arguments& args, const FragmentSpan& span, float4* out);
using KernelFunction = void(const Arguments& args, const GridSpan& grid);

enum class BindingKind : std::uint8_t { buffer, texture, sampler };

// A slot a function reads. For a buffer: at least `minimumLength` bytes must be
// bound; for a vertex function `elementStride` > 0 also requires stride bytes
// per shaded vertex id (element i at byte i × stride).
struct Binding {
    BindingKind kind = BindingKind::buffer;
    std::uint8_t index = 0;
    std::uint32_t minimumLength = 0;
    std::uint32_t elementStride = 0;
};

// One function of a library: exactly one of the three entry points is set.
struct FunctionDescription {
    const char* name = nullptr;
    VertexFunction* vertex = nullptr;
    FragmentFunction* fragment = nullptr;
    KernelFunction* kernel = nullptr;
    // Floats of varyings a vertex function writes or a fragment function reads.
    std::uint32_t varyingCount = 0;
    const Binding* bindings = nullptr;
    std::uint32_t bindingCount = 0;
};

struct LibraryTable {
    std::uint32_t interfaceVersion = kInterfaceVersion;
    std::uint32_t functionCount = 0;
    const FunctionDescription* functions = nullptr;
};

// The symbol a shader module exports: extern "C" const LibraryTable* qmShaderLibraryTable();
inline constexpr const char* kLibraryTableSymbol = "qmShaderLibraryTable";

// ---- Sampling (inlined into the shader's own loops) ----

// Four floats in one register, for the arithmetic inside sampling and blending.
typedef float Vec4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));
typedef unsigned char Bytes4 __attribute__((vector_size(4)));

inline float4 toFloat4(Vec4 v) { return {v[0], v[1], v[2], v[3]}; }
inline Vec4 toVec4(const float4& f) { return Vec4{f.x, f.y, f.z, f.w}; }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The four bytes of a texel, B, G, R, A, as floats in 0 ... 255.
inline Vec4 texelBGRA(const std::uint8_t* p) {
#if defined(__SSE2__)
    std::int32_t word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return reinterpret_cast<Vec4>(_mm_cvtepi32_ps(wide));
#else
    Bytes4 b;
    std::memcpy(&b, p, 4);
    return __builtin_convertvector(b, Vec4);
#endif
}

// Two neighbouring texels at once (p and p + 4).
inline void texelPairBGRA(const std::uint8_t* p, Vec4& first, Vec4& second) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    first = reinterpret_cast<Vec4>(_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
    second = reinterpret_cast<Vec4>(_mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero)));
#else
    first = texelBGRA(p);
    second = texelBGRA(p + 4);
#endif
}

// Writes floats in 0 ... 255 (already in memory order) as four bytes,
// rounding to nearest.
inline void storeBytes(std::uint8_t* p, Vec4 scaled) {
#if defined(__SSE2__)
    const __m128i words = _mm_cvttps_epi32(reinterpret_cast<__m128>(scaled + 0.5f));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
    const std::int32_t word = _mm_cvtsi128_si32(bytes);
    std::memcpy(p, &word, 4);
#else
    const Bytes4 bytes = __builtin_convertvector(__builtin_convertvector(scaled + 0.5f, Int4), Bytes4);
    std::memcpy(p, &bytes, 4);
#endif
}

// One texel, B, G, R, A in 0 ... 255, with the address mode outside.
inline Vec4 texelBGRA(const TextureArgument& t, int x, int y, AddressMode address) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) {
        if (address == AddressMode::clampToZero) return Vec4{0, 0, 0, 0};
        x = x < 0 ? 0 : (x >= t.width ? t.width - 1 : x);
        y = y < 0 ? 0 : (y >= t.height ? t.height - 1 : y);
    }
    return texelBGRA(t.data + static_cast<std::size_t>(y) * t.bytesPerRow + static_cast<std::size_t>(x) * 4);
}

// Samples at normalised (u, v); R, G, B, A in 0 ... 1. With the linear filter
// a coordinate at a texel centre returns that texel exactly.
inline Vec4 sampleVec(const TextureArgument& t, const SamplerArgument& s, float u, float v) {
    constexpr float kScale = 1.0f / 255.0f;
    float x = u * static_cast<float>(t.width);
    float y = v * static_cast<float>(t.height);
    // Coordinates are clamped just past the edges before they become
    // integers: beyond that every tap reads the same (zero or the edge
    // texel). NaN lands on the low side.
    const float maxX = static_cast<float>(t.width) + 1.0f, maxY = static_cast<float>(t.height) + 1.0f;
    x = x > -2.0f ? (x < maxX ? x : maxX) : -2.0f;
    y = y > -2.0f ? (y < maxY ? y : maxY) : -2.0f;
    Vec4 c;
    if (s.filter == Filter::nearest) {
        const int ix = static_cast<int>(x + 2.0f) - 2, iy = static_cast<int>(y + 2.0f) - 2;  // floor
        c = texelBGRA(t, ix, iy, s.address);
    } else {
        const float sx = x - 0.5f + 3.0f, sy = y - 0.5f + 3.0f;  // positive, so truncation floors
        const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
        const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy);
        const int x0 = ix - 3, y0 = iy - 3;
        const float gx = 1.0f - fx, gy = 1.0f - fy;
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < t.width && y0 + 1 < t.height) {
            const std::uint8_t* p0 = t.data + static_cast<std::size_t>(y0) * t.bytesPerRow + static_cast<std::size_t>(x0) * 4;
            Vec4 t00, t10, t01, t11;
            texelPairBGRA(p0, t00, t10);
            texelPairBGRA(p0 + t.bytesPerRow, t01, t11);
            c = (t00 * gx + t10 * fx) * gy + (t01 * gx + t11 * fx) * fy;
        } else {
            c = (texelBGRA(t, x0, y0, s.address) * gx + texelBGRA(t, x0 + 1, y0, s.address) * fx) * gy +
                (texelBGRA(t, x0, y0 + 1, s.address) * gx + texelBGRA(t, x0 + 1, y0 + 1, s.address) * fx) * fy;
        }
    }
    return __builtin_shuffle(c, Int4{2, 1, 0, 3}) * kScale;
}

// Samples `count` points from (u, v) in steps of (du, dv) into out: the same
// values as sampleVec at each point, with the row work done once per span
// when v does not change along it (any unrotated quad).
inline void sampleSpan(const TextureArgument& t, const SamplerArgument& s, float u, float v, float du, float dv,
                       int count, float4* out) {
    constexpr float kScale = 1.0f / 255.0f;
    const float sy = v * static_cast<float>(t.height) - 0.5f + 3.0f;
    const bool rowFast = dv == 0.0f && s.filter == Filter::linear && sy >= 3.0f &&
                         sy < static_cast<float>(t.height) + 2.0f && t.width >= 2;
    if (!rowFast) {
        for (int i = 0; i < count; ++i) {
            const float f = static_cast<float>(i);
            const Vec4 c = sampleVec(t, s, u + du * f, v + dv * f);
            std::memcpy(&out[i], &c, sizeof c);
        }
        return;
    }
    // Both rows lie inside the texture; only x varies.
    const int iy = static_cast<int>(sy);
    const float fy = sy - static_cast<float>(iy), gy = 1.0f - fy;
    const std::uint8_t* row0 = t.data + static_cast<std::size_t>(iy - 3) * t.bytesPerRow;
    const std::uint8_t* row1 = row0 + t.bytesPerRow;
    const float width = static_cast<float>(t.width);
    const float maxX = width + 1.0f;
    for (int i = 0; i < count; ++i) {
        float x = (u + du * static_cast<float>(i)) * width;
        x = x > -2.0f ? (x < maxX ? x : maxX) : -2.0f;
        const float sx = x - 0.5f + 3.0f;
        const int ix = static_cast<int>(sx);
        const float fx = sx - static_cast<float>(ix), gx = 1.0f - fx;
        const int x0 = ix - 3;
        Vec4 c;
        if (x0 >= 0 && x0 + 1 < t.width) {
            Vec4 t00, t10, t01, t11;
            texelPairBGRA(row0 + static_cast<std::size_t>(x0) * 4, t00, t10);
            texelPairBGRA(row1 + static_cast<std::size_t>(x0) * 4, t01, t11);
            c = (t00 * gx + t10 * fx) * gy + (t01 * gx + t11 * fx) * fy;
        } else {
            const int y0 = iy - 3;
            c = (texelBGRA(t, x0, y0, s.address) * gx + texelBGRA(t, x0 + 1, y0, s.address) * fx) * gy +
                (texelBGRA(t, x0, y0 + 1, s.address) * gx + texelBGRA(t, x0 + 1, y0 + 1, s.address) * fx) * fy;
        }
        c = __builtin_shuffle(c, Int4{2, 1, 0, 3}) * kScale;
        std::memcpy(&out[i], &c, sizeof c);
    }
}

inline float4 sample(const TextureArgument& t, const SamplerArgument& s, float u, float v) {
    return toFloat4(sampleVec(t, s, u, v));
}

}  // namespace mtl::shader
