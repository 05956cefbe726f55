#pragma once

// The shader library: every GPU function of the program, compiled into one
// module of the bundle and found by name at run time.
//
// Adding functions (one .cpp per renderer in this folder; the build picks it up):
//   1. Write each function with the calling convention of
//      platform/mtl/ShaderInterface.h: a vertex function shades a range of
//      vertex ids, a fragment function colours a batch of spans, a kernel
//      runs a range of grid positions. Loop over the range yourself and
//      sample with the core of platform/mtl/Sampling.h (inlined), never
//      per-pixel calls through pointers. Mark pixel loops QM_VECTORISED:
//      they are compiled for the machine's vector units and chosen at load.
//   2. Register it once with a static Registration naming it exactly as the
//      renderer looks it up, with the varyings it writes (vertex) or reads
//      (fragment) and every argument slot it reads:
//          perVertex(i, stride)  buffer i read at vertex id × stride
//          bytes(i, length)      buffer or bytes i of at least `length` bytes
//          anyBuffer(i)          buffer i of any length (the function guards
//                                with BufferArgument::length)
//          texture(i), sampler(i)
//      A fragment function that colours each pixel from its own varyings
//      alone may declare mtl::shader::kTakesPixelVaryings: a mesh then hands
//      it the pixels of many small triangles in long spans.
//      An effect's uniforms are one struct of Uniforms.h, shared with the
//      renderer that binds it: withUniforms<U>(…) declares its slots and
//      loadUniforms<U>(args) reads them.
//      A pipeline is only made when the kinds and varyings fit, and a draw or
//      dispatch runs only when what is bound covers these declarations, so the
//      function may read every declared byte without checks.
//   3. The quad renderers' common vertex stage is quadVertex below (positions
//      in buffer 0 and texture coordinates in buffer 1, 8 bytes per vertex,
//      giving varyings 0 and 1 = u, v); quadVertexFunction(name) registers it.
// Example:
//     QM_VECTORISED void my_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
//                                    std::uint32_t* out) {
//         const auto uniforms = loadUniforms<MyUniforms>(args);
//         forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) { … });
//     }
//     const Registration myVertex = quadVertexFunction("my_vertex");
//     const Registration myFragment("my_fragment", &my_fragment, kQuadVaryings,
//                                   withUniforms<MyUniforms>({texture(0), sampler(0)}));

#include <cstdint>
#include <cstring>
#include <vector>

#include "Quillmoren/Resources/Shaders/Uniforms.h"
#include "platform/mtl/Sampling.h"
#include "platform/mtl/ShaderInterface.h"

// Compiles a function for AVX-512 and AVX2 machines beside the plain x86-64
// build; the module's loader picks the one the processor runs. The build
// itself targets SSE2, so the module runs on any x86-64.
#if defined(__x86_64__) && !defined(QM_NO_VECTOR_CLONES)
#define QM_VECTORISED __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"), flatten))
#else
#define QM_VECTORISED
#endif

namespace qmshaders {

using mtl::shader::Arguments;
using mtl::shader::Binding;
using mtl::shader::BindingKind;
using mtl::shader::float2;
using mtl::shader::float4;
using mtl::shader::FragmentFunction;
using mtl::shader::FragmentSpan;
using mtl::shader::GridSpan;
using mtl::shader::KernelFunction;
using mtl::shader::VertexFunction;
using mtl::shader::WordSink;

constexpr Binding perVertex(std::uint8_t index, std::uint32_t stride) {
    return {BindingKind::buffer, index, 0, stride};
}
constexpr Binding bytes(std::uint8_t index, std::uint32_t length) { return {BindingKind::buffer, index, length, 0}; }
constexpr Binding anyBuffer(std::uint8_t index) { return {BindingKind::buffer, index, 0, 0}; }
constexpr Binding texture(std::uint8_t index) { return {BindingKind::texture, index, 0, 0}; }
constexpr Binding sampler(std::uint8_t index) { return {BindingKind::sampler, index, 0, 0}; }

// `bindings` followed by the slots of the uniforms U.
template <typename U>
std::vector<Binding> withUniforms(std::vector<Binding> bindings) {
    static_assert(slotsCoverStruct<U>());
    for (std::size_t i = 0; i < slotCount<U>; ++i)
        bindings.push_back(bytes(static_cast<std::uint8_t>(U::firstSlot + i), U::slotLengths[i]));
    return bindings;
}

// The uniforms U as bound, slot by slot (the registration declared them, so
// every slot holds at least its length).
template <typename U>
U loadUniforms(const Arguments& args) {
    static_assert(slotsCoverStruct<U>());
    U uniforms{};
    for (std::size_t i = 0; i < slotCount<U>; ++i) {
        std::memcpy(reinterpret_cast<std::byte*>(&uniforms) + slotOffset<U>(i),
                    args.buffers[U::firstSlot + i].data, U::slotLengths[i]);
    }
    return uniforms;
}

// Adds a function to the module's table when the module is loaded.
struct Registration {
    Registration(const char* name, VertexFunction* function, std::uint32_t varyings,
                 std::vector<Binding> bindings);
    Registration(const char* name, FragmentFunction* function, std::uint32_t varyings,
                 std::vector<Binding> bindings, std::uint32_t flags = 0);
    Registration(const char* name, KernelFunction* function, std::vector<Binding> bindings);
};

// The quad vertex stage: position (float2) from buffer 0 and texture
// coordinate (float2) from buffer 1 of each vertex id; writes (x, y, 0, 1)
// and the coordinate as varyings 0 (u) and 1 (v).
inline void quadVertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                       std::uint32_t stride) {
    const auto& positions = args.buffers[0];
    const auto& coords = args.buffers[1];
    for (std::uint32_t i = 0; i < count; ++i, out += stride) {
        const auto p = positions.load<float2>(std::size_t{first + i} * 8);
        const auto c = coords.load<float2>(std::size_t{first + i} * 8);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = 0.0f;
        out[3] = 1.0f;
        out[4] = c.x;
        out[5] = c.y;
    }
}
inline constexpr std::uint32_t kQuadVaryings = 2;

// Registers the quad vertex stage under a renderer's vertex function name.
inline Registration quadVertexFunction(const char* name) {
    return Registration(name, &quadVertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
}

// Calls colour(span, pixels) for each span of a batch, `pixels` pointing at
// the span's part of the output.
template <typename ColourSpan>
inline void forEachSpan(const FragmentSpan* spans, int spanCount, std::uint32_t* out, ColourSpan&& colour) {
    for (int i = 0; i < spanCount; ++i) {
        colour(spans[i], out);
        out += spans[i].count;
    }
}

}  // namespace qmshaders
