#pragma once

// The calling convention between the GPU stand-in and shader functions.
//
// Shader functions are plain C++ compiled into the shader module (or, in
// tests, into the test program). The GPU thread calls each function once per
// run of work, never once per pixel:
//   - a vertex function shades a range of vertex ids and writes, per vertex,
//     its clip position (x, y, z, w) followed by its varyings;
//   - a fragment function colours a batch of horizontal spans (up to kMaxSpan
//     pixels in all, from one or more triangles and rows); for each span it
//     gets the varyings at the centre of the span's first pixel and their
//     change per pixel to the right (they are linear in x), and it writes one
//     BGRA8 word per pixel, unblended; blending is the pipeline's. A function
//     that declares kTakesPixelVaryings may instead get spans that carry
//     their varyings pixel by pixel (FragmentSpan), gathered across the
//     triangles of a mesh; it must colour each pixel from its own varyings
//     and the bound arguments alone;
//   - a kernel runs a range of linear thread positions of the dispatch grid.
// Each function declares the argument slots it reads (Binding); the stand-in
// refuses pipelines and skips draws or dispatches whose bound arguments do
// not fit those declarations, so a function may read every declared byte
// without checking. Everything here is header-only: the shader module shares
// no state with the program. Sampling lives in platform/mtl/Sampling.h.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>


namespace mtl::shader {

// Bumped whenever a structure below changes; a module of another version is
// not loaded.
inline constexpr std::uint32_t kInterfaceVersion = 3;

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

// One span of fragment work: pixels x .. x + count - 1 of row y (row 0 is the
// target's first row). start[k] is varying k at the centre of pixel x;
// step[k] its change per pixel to the right. Without a step (null) the span
// carries its varyings pixel by pixel: varying k of pixel x + i is
// start[k * kMaxSpan + i] (only for functions that take pixel varyings).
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
// out receives the pixels of every span in turn (span 0's count words, then
// span 1's, ...): B, G, R, A bytes from the lowest, straight (not blended).
// The spans hold at most kMaxSpan pixels in all.
using FragmentFunction = void(const Arguments& args, const FragmentSpan* spans, int spanCount, std::uint32_t* out);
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

// What a function declares beyond its kind (FunctionDescription::flags).
enum FunctionFlags : std::uint32_t {
    // A fragment function that takes spans with varyings pixel by pixel.
    kTakesPixelVaryings = 1,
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
    std::uint32_t flags = 0;  // FunctionFlags
};

struct LibraryTable {
    std::uint32_t interfaceVersion = kInterfaceVersion;
    std::uint32_t functionCount = 0;
    const FunctionDescription* functions = nullptr;
};

// The symbol a shader module exports: extern "C" const LibraryTable* qmShaderLibraryTable();
inline constexpr const char* kLibraryTableSymbol = "qmShaderLibraryTable";

// A colour as the word a fragment function writes: each channel held to
// 0 … 1 (NaN to 0) and rounded to the nearest of 256 levels.
inline std::uint32_t packColor(float r, float g, float b, float a) {
    auto level = [](float v) {
        const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
    };
    return level(b) | level(g) << 8 | level(r) << 16 | level(a) << 24;
}

// packColor over arrays of channels, as a loop that vectorises.
inline void packColors(const float* r, const float* g, const float* b, const float* a, int count,
                       std::uint32_t* out) {
    for (int i = 0; i < count; ++i) out[i] = packColor(r[i], g[i], b[i], a[i]);
}

}  // namespace mtl::shader
