/*
 * Defines a few CPU shader functions and registers them with the system default device as one
 * library. Vertex functions read per-vertex data from bound buffers and write a position of four
 * floats, then any varyings, at a stride the caller chooses. Fragment functions turn FragmentSpans
 * into packed colour words, one per pixel, written in span order. The kernel writes into a buffer
 * over a GridSpan. The binding arrays and kTestFunctions give each function its stage and
 * bindings, and testLibrary hands the table, tagged with kInterfaceVersion, to makeLibrary.
 */
#pragma once

// Small shader functions compiled into the test program, for checking the
// stand-in without the program's own shader library.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/mtl/Device.h"
#include "platform/mtl/ShaderInterface.h"

namespace qmtest {

using mtl::shader::Arguments;
using mtl::shader::Binding;
using mtl::shader::BindingKind;
using mtl::shader::float2;
using mtl::shader::float4;
using mtl::shader::FragmentSpan;
using mtl::shader::FunctionDescription;
using mtl::shader::GridSpan;
using mtl::shader::kInterfaceVersion;
using mtl::shader::LibraryTable;
using mtl::shader::packColor;

// Buffer 0: float2 positions (clip space) per vertex; buffer 1: float4
// colours per vertex, passed on as four varyings.
inline void color_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                         std::uint32_t stride) {
    // Vertex i reads a float2 position at byte (first+i)*8 and a float4 colour at byte
    // (first+i)*16. Eight floats are written per vertex, x, y, 0, 1 and then the four colour
    // components, so the caller's stride must be at least 8.
    for (std::uint32_t i = 0; i < count; ++i, out += stride) {
        const auto p = args.buffers[0].load<float2>(std::size_t{first + i} * 8);
        const auto c = args.buffers[1].load<float4>(std::size_t{first + i} * 16);
        out[0] = p.x, out[1] = p.y, out[2] = 0, out[3] = 1;
        out[4] = c.x, out[5] = c.y, out[6] = c.z, out[7] = c.w;
    }
}

// Pixel i of a span gets start + step*i for each of the four varyings, so the colour changes
// linearly along the span. `out` advances one word per pixel across all spans, so it must hold the
// sum of the span counts.
inline void color_fragment(const Arguments&, const FragmentSpan* spans, int spanCount, std::uint32_t* out) {
    for (const FragmentSpan* span = spans; span != spans + spanCount; ++span) {
        for (int i = 0; i < span->count; ++i) {
            const float f = static_cast<float>(i);
            *out++ = packColor(span->start[0] + span->step[0] * f, span->start[1] + span->step[1] * f,
                               span->start[2] + span->step[2] * f, span->start[3] + span->step[3] * f);
        }
    }
}

// color_fragment for spans of either kind: it takes varyings pixel by pixel
// too, each pixel's colour its own.
inline void color_pixels_fragment(const Arguments&, const FragmentSpan* spans, int spanCount, std::uint32_t* out) {
    for (const FragmentSpan* span = spans; span != spans + spanCount; ++span) {
        for (int i = 0; i < span->count; ++i) {
            float c[4];
            for (int k = 0; k < 4; ++k) {
                // A null step means the span carries one value per pixel, stored varying by
                // varying: varying k of pixel i is at start[k*kMaxSpan + i]. For example, varying
                // 2 of pixel 3 is at start[2*kMaxSpan + 3].
                c[k] = span->step ? span->start[k] + span->step[k] * static_cast<float>(i)
                                  : span->start[k * mtl::shader::kMaxSpan + i];
            }
            *out++ = packColor(c[0], c[1], c[2], c[3]);
        }
    }
}

// Buffer 0: float2 positions; no varyings.
inline void position_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                            std::uint32_t stride) {
    for (std::uint32_t i = 0; i < count; ++i, out += stride) {
        const auto p = args.buffers[0].load<float2>(std::size_t{first + i} * 8);
        // Only the four position floats are written, so the stride may be as small as 4.
        out[0] = p.x, out[1] = p.y, out[2] = 0, out[3] = 1;
    }
}

// Bytes 0: one float4 colour for every pixel.
inline void solid_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount, std::uint32_t* out) {
    // The colour is read from offset 0 and packed once. fill_n returns the end of what it wrote,
    // so each span's words follow the previous span's.
    const auto c = args.buffers[0].load<float4>();
    const std::uint32_t word = packColor(c.x, c.y, c.z, c.w);
    for (int s = 0; s < spanCount; ++s) out = std::fill_n(out, spans[s].count, word);
}

// Buffer 0: uint32 per item, written with the thread's position; bytes 1: the
// item count. Threads past the count do nothing.
inline void position_kernel(const Arguments& args, const GridSpan& grid) {
    const auto items = args.buffers[1].load<std::uint32_t>();
    // Item p receives p+1 at byte 4p. A word that is still 0 therefore marks an item that no
    // position in the grid reached.
    for (std::uint32_t p = grid.first; p < grid.first + grid.count; ++p) {
        if (p < items) args.buffers[0].store<std::uint32_t>(std::size_t{p} * 4, p + 1);
    }
}

// Each array's length matches the binding count given beside it in kTestFunctions.
inline const Binding kColorVertexBindings[] = {{BindingKind::buffer, 0, 0, 8}, {BindingKind::buffer, 1, 0, 16}};
inline const Binding kPositionVertexBindings[] = {{BindingKind::buffer, 0, 0, 8}};
inline const Binding kSolidFragmentBindings[] = {{BindingKind::buffer, 0, 16, 0}};
inline const Binding kPositionKernelBindings[] = {{BindingKind::buffer, 0, 0, 0}, {BindingKind::buffer, 1, 4, 0}};

// Each entry sets exactly one of the vertex, fragment and kernel pointers. The number after the
// pointers is 4 for the functions that pass or take the four colour varyings and 0 for the rest.
// Only color_pixels_fragment carries kTakesPixelVaryings, which matches its handling of spans with
// a null step.
inline const FunctionDescription kTestFunctions[] = {
    {"color_vertex", &color_vertex, nullptr, nullptr, 4, kColorVertexBindings, 2},
    {"color_fragment", nullptr, &color_fragment, nullptr, 4, nullptr, 0},
    {"color_pixels_fragment", nullptr, &color_pixels_fragment, nullptr, 4, nullptr, 0, mtl::shader::kTakesPixelVaryings},
    {"position_vertex", &position_vertex, nullptr, nullptr, 0, kPositionVertexBindings, 1},
    {"solid_fragment", nullptr, &solid_fragment, nullptr, 0, kSolidFragmentBindings, 1},
    {"position_kernel", nullptr, nullptr, &position_kernel, 0, kPositionKernelBindings, 2},
};

inline std::shared_ptr<mtl::Library> testLibrary() {
    // The count comes from std::size of the array, so adding an entry to kTestFunctions needs no
    // other change.
    const LibraryTable table{kInterfaceVersion, static_cast<std::uint32_t>(std::size(kTestFunctions)), kTestFunctions};
    return mtl::Device::systemDefault()->makeLibrary(table);
}

}  // namespace qmtest
