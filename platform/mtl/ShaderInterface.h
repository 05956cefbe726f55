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
//     writes straight (unblended) RGBA floats; blending is the pipeline's;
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

namespace mtl::shader {

// Bumped whenever a structure below changes; a module of another version is
// not loaded.
inline constexpr std::uint32_t kInterfaceVersion = 1;

inline constexpr int kMaxBufferSlots = 16;
inline constexpr int kMaxTextureSlots = 4;
inline constexpr int kMaxSamplerSlots = 4;
inline constexpr int kMaxVaryings = 8;
inline constexpr int kMaxSpan = 256;

struct float2 {
    float x = 0, y = 0;
};
struct float4 {
    float x = 0, y = 0, z = 0, w = 0;
};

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

// Where a fragment function writes its colours, `count` entries each.
struct ColorSpan {
    float* r = nullptr;
    float* g = nullptr;
    float* b = nullptr;
    float* a = nullptr;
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
using FragmentFunction = void(const Arguments& args, const FragmentSpan& span, const ColorSpan& out);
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

// One texel as RGBA in 0 ... 255 (memory holds B, G, R, A).
inline float4 texelBytes(const TextureArgument& t, int x, int y, AddressMode address) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) {
        if (address == AddressMode::clampToZero) return {};
        x = x < 0 ? 0 : (x >= t.width ? t.width - 1 : x);
        y = y < 0 ? 0 : (y >= t.height ? t.height - 1 : y);
    }
    const std::uint8_t* p = t.data + static_cast<std::size_t>(y) * t.bytesPerRow + static_cast<std::size_t>(x) * 4;
    return {static_cast<float>(p[2]), static_cast<float>(p[1]), static_cast<float>(p[0]), static_cast<float>(p[3])};
}

// Samples at normalised (u, v); RGBA in 0 ... 1. With the linear filter a
// coordinate at a texel centre returns that texel exactly.
inline float4 sample(const TextureArgument& t, const SamplerArgument& s, float u, float v) {
    constexpr float kScale = 1.0f / 255.0f;
    const float x = u * static_cast<float>(t.width);
    const float y = v * static_cast<float>(t.height);
    if (!(std::isfinite(x) && std::isfinite(y)) || t.width <= 0 || t.height <= 0) return {};
    // Coordinates are clamped just past the edges before they become integers:
    // beyond that every tap reads the same (zero or the edge texel).
    const float maxX = static_cast<float>(t.width), maxY = static_cast<float>(t.height);
    if (s.filter == Filter::nearest) {
        const float4 c = texelBytes(t, static_cast<int>(std::fmin(std::fmax(std::floor(x), -1.0f), maxX)),
                                    static_cast<int>(std::fmin(std::fmax(std::floor(y), -1.0f), maxY)), s.address);
        return {c.x * kScale, c.y * kScale, c.z * kScale, c.w * kScale};
    }
    const float fxFloor = std::fmin(std::fmax(std::floor(x - 0.5f), -2.0f), maxX);
    const float fyFloor = std::fmin(std::fmax(std::floor(y - 0.5f), -2.0f), maxY);
    const float fx = std::fmin(std::fmax((x - 0.5f) - fxFloor, 0.0f), 1.0f);
    const float fy = std::fmin(std::fmax((y - 0.5f) - fyFloor, 0.0f), 1.0f);
    const int x0 = static_cast<int>(fxFloor);
    const int y0 = static_cast<int>(fyFloor);
    const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy);
    const float w01 = (1.0f - fx) * fy, w11 = fx * fy;
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < t.width && y0 + 1 < t.height) {
        const std::uint8_t* p0 = t.data + static_cast<std::size_t>(y0) * t.bytesPerRow + static_cast<std::size_t>(x0) * 4;
        const std::uint8_t* p1 = p0 + t.bytesPerRow;
        float4 c;
        c.x = (p0[2] * w00 + p0[6] * w10 + p1[2] * w01 + p1[6] * w11) * kScale;
        c.y = (p0[1] * w00 + p0[5] * w10 + p1[1] * w01 + p1[5] * w11) * kScale;
        c.z = (p0[0] * w00 + p0[4] * w10 + p1[0] * w01 + p1[4] * w11) * kScale;
        c.w = (p0[3] * w00 + p0[7] * w10 + p1[3] * w01 + p1[7] * w11) * kScale;
        return c;
    }
    const float4 a = texelBytes(t, x0, y0, s.address), b = texelBytes(t, x0 + 1, y0, s.address);
    const float4 c = texelBytes(t, x0, y0 + 1, s.address), d = texelBytes(t, x0 + 1, y0 + 1, s.address);
    return {(a.x * w00 + b.x * w10 + c.x * w01 + d.x * w11) * kScale,
            (a.y * w00 + b.y * w10 + c.y * w01 + d.y * w11) * kScale,
            (a.z * w00 + b.z * w10 + c.z * w01 + d.z * w11) * kScale,
            (a.w * w00 + b.w * w10 + c.w * w01 + d.w * w11) * kScale};
}

}  // namespace mtl::shader
