#pragma once

// The uniforms of every effect: one struct per effect, shared by the renderer
// that binds it and the shader function that reads it.
//
// Each field is one argument slot, bound as bytes of its own: the fields in
// declaration order take consecutive indices from `firstSlot`, and
// `slotLengths` gives each field's size. The static assertion after each
// struct pins its size and offsets, so its bytes are the slots' bytes back to
// back, and a field added, removed or retyped on one side cannot go unnoticed
// on the other.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <type_traits>

#include "Quillmoren/Resources/Shaders/GridLayout.h"
#include "platform/mtl/ShaderInterface.h"

namespace qmshaders {

using mtl::shader::float2;
using mtl::shader::float4;

template <typename U>
inline constexpr std::size_t slotCount = std::size(U::slotLengths);

// Where slot `slot` of U starts in the struct: the lengths before it, summed.
template <typename U>
constexpr std::size_t slotOffset(std::size_t slot) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < slot; ++i) offset += U::slotLengths[i];
    return offset;
}

// Whether U's slots cover its bytes exactly, so copying slot by slot copies
// the whole struct.
template <typename U>
constexpr bool slotsCoverStruct() {
    return std::is_trivially_copyable_v<U> && std::is_standard_layout_v<U> &&
           slotOffset<U>(slotCount<U>) == sizeof(U);
}

// A view of one uniforms struct as its slots, for code that binds or reads
// uniforms without knowing their type. Empty: no uniforms.
class UniformBytes {
public:
    UniformBytes() = default;
    template <typename U>
    static UniformBytes of(const U& uniforms) {
        static_assert(slotsCoverStruct<U>());
        return UniformBytes(reinterpret_cast<const std::byte*>(&uniforms), U::slotLengths, U::firstSlot);
    }

    // Calls bind(index, bytes, length) for every slot, in order.
    template <typename Bind>
    void forEachSlot(Bind&& bind) const {
        std::size_t offset = 0;
        for (std::size_t i = 0; i < lengths_.size(); ++i) {
            bind(firstSlot_ + i, data_ + offset, std::size_t{lengths_[i]});
            offset += lengths_[i];
        }
    }

private:
    UniformBytes(const std::byte* data, std::span<const std::uint32_t> lengths, std::uint32_t firstSlot)
        : data_(data), lengths_(lengths), firstSlot_(firstSlot) {}

    const std::byte* data_ = nullptr;
    std::span<const std::uint32_t> lengths_;
    std::uint32_t firstSlot_ = 0;
};

// Head, eye and breast bulge; shrink and grow brushes.
struct CircleUniforms {
    float2 centre;  // fractions of the image, y from its top edge
    float radius;   // a fraction of the image's shorter side
    float amount;   // the bulge's scale (1 changes nothing), or a brush's strength (0 … 1)

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {8, 4, 4};
};
static_assert(slotsCoverStruct<CircleUniforms>() && sizeof(CircleUniforms) == 16 &&
              offsetof(CircleUniforms, radius) == 8 && offsetof(CircleUniforms, amount) == 12);

// Lips: an upright outline box.
struct LipsUniforms {
    float2 centre;  // fractions of the image, y from its bottom edge
    float2 size;    // fractions of the image
    float amount;   // 0 … 1
    float curve;    // the control's curve offset
    float zoom;     // the canvas's zoom scale

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {8, 8, 4, 4, 4};
};
static_assert(slotsCoverStruct<LipsUniforms>() && sizeof(LipsUniforms) == 28 &&
              offsetof(LipsUniforms, size) == 8 && offsetof(LipsUniforms, amount) == 16 &&
              offsetof(LipsUniforms, curve) == 20 && offsetof(LipsUniforms, zoom) == 24);

// Nose, waist and hips: a turned outline box.
struct TurnedBoxUniforms {
    float2 centre;   // fractions of the image, y from its top edge
    float2 size;     // fractions of the image
    float rotation;  // radians, clockwise on screen
    float amount;    // 0 … 1
    float curve;     // the control's curve offset
    float zoom;      // the canvas's zoom scale

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {8, 8, 4, 4, 4, 4};
};
static_assert(slotsCoverStruct<TurnedBoxUniforms>() && sizeof(TurnedBoxUniforms) == 32 &&
              offsetof(TurnedBoxUniforms, size) == 8 && offsetof(TurnedBoxUniforms, rotation) == 16 &&
              offsetof(TurnedBoxUniforms, amount) == 20 && offsetof(TurnedBoxUniforms, curve) == 24 &&
              offsetof(TurnedBoxUniforms, zoom) == 28);

// Tall and neck: two horizontal lines.
struct TallUniforms {
    float top;     // the upper line, a fraction of the height from the image's bottom edge
    float bottom;  // the lower line, likewise
    float amount;  // the factor of the new height

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {4, 4, 4};
};
static_assert(slotsCoverStruct<TallUniforms>() && sizeof(TallUniforms) == 12 &&
              offsetof(TallUniforms, bottom) == 4 && offsetof(TallUniforms, amount) == 8);

// Slim: two vertical lines.
struct SlimUniforms {
    float left;  // fractions of the width from the image's left edge
    float right;
    float amount;  // the factor of the new width

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {4, 4, 4};
};
static_assert(slotsCoverStruct<SlimUniforms>() && sizeof(SlimUniforms) == 12 &&
              offsetof(SlimUniforms, right) == 4 && offsetof(SlimUniforms, amount) == 8);

// The colour adjustment, resting at (1, 1, 1, 0, 0).
struct AdjustUniforms {
    float brightness;  // 0.9 … 1.1
    float contrast;    // 0.5 … 1.5
    float saturation;  // 0 … 2
    float shadows;     // −0.5 … 0.5
    float highlights;  // −0.5 … 0.5

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {4, 4, 4, 4, 4};
};
static_assert(slotsCoverStruct<AdjustUniforms>() && sizeof(AdjustUniforms) == 20 &&
              offsetof(AdjustUniforms, contrast) == 4 && offsetof(AdjustUniforms, saturation) == 8 &&
              offsetof(AdjustUniforms, shadows) == 12 && offsetof(AdjustUniforms, highlights) == 16);

// The mesh warp's record of what its brush steps changed, in buffer 1 of its
// kernels: the box that the cells around moved vertices covered before and
// after the steps, and how far any vertex lies from where it was built (grid
// pixels, y down). Coordinates are held as ordered keys (orderedKey) so that
// integer minima and maxima order them as floats.
struct GridChanges {
    std::int32_t minX, minY, maxX, maxY;  // empty while min > max
    std::int32_t displacement;

    static constexpr std::int32_t kEmptyMin = 0x7FFFFFFF, kEmptyMax = -0x7FFFFFFF - 1;
};
static_assert(sizeof(GridChanges) == 20 && offsetof(GridChanges, displacement) == 16);

// A float as an integer of the same order.
inline std::int32_t orderedKey(float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits < 0 ? bits ^ 0x7FFFFFFF : bits;
}
inline float fromOrderedKey(std::int32_t key) {
    const std::int32_t bits = key < 0 ? key ^ 0x7FFFFFFF : key;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The mesh warp's grid as built (GridLayout.h).
using GridGeometry = grid::Geometry;
using grid::builtPosition;

// The mesh warp's brush step; buffer 0 holds the grid's vertices, buffer 1
// its GridChanges (the largest distance from the built position grows).
// Pixels of the grid's box, y down from its top edge.
struct GridUpdateUniforms {
    float2 touch;         // where the step starts
    float2 move;          // where it ends
    float radius;         // the brush's radius
    std::uint32_t count;  // vertices in buffer 0
    float4 box;           // the grid's box: min x, min y, max x, max y
    GridGeometry geometry;

    static constexpr std::uint32_t firstSlot = 2;
    static constexpr std::uint32_t slotLengths[] = {8, 8, 4, 4, 16, 36};
};
static_assert(slotsCoverStruct<GridUpdateUniforms>() && sizeof(GridUpdateUniforms) == 76 &&
              offsetof(GridUpdateUniforms, move) == 8 && offsetof(GridUpdateUniforms, radius) == 16 &&
              offsetof(GridUpdateUniforms, count) == 20 && offsetof(GridUpdateUniforms, box) == 24 &&
              offsetof(GridUpdateUniforms, geometry) == 40);

// Where a brush step can change the picture: buffer 0 holds the vertices,
// buffer 1 the GridChanges whose box grows by the cells around every vertex
// inside `reach`.
struct GridReachUniforms {
    float4 reach;  // min x, min y, max x, max y
    GridGeometry geometry;

    static constexpr std::uint32_t firstSlot = 2;
    static constexpr std::uint32_t slotLengths[] = {16, 36};
};
static_assert(slotsCoverStruct<GridReachUniforms>() && sizeof(GridReachUniforms) == 52 &&
              offsetof(GridReachUniforms, geometry) == 16);

// The mesh warp's reset; buffer 0 holds the vertices, each put back where it
// was built; buffer 1 its GridChanges, emptied (nothing is displaced any more).
struct GridResetUniforms {
    std::uint32_t count;  // vertices in buffer 0
    GridGeometry geometry;

    static constexpr std::uint32_t firstSlot = 2;
    static constexpr std::uint32_t slotLengths[] = {4, 36};
};
static_assert(slotsCoverStruct<GridResetUniforms>() && sizeof(GridResetUniforms) == 40 &&
              offsetof(GridResetUniforms, geometry) == 4);

// What a redraw of the mesh warp draws: buffer 0 holds its GridChanges,
// buffer 1 one DrawIndexedPrimitivesIndirectArguments per stripe of the strip
// (GridLayout.h), buffer 2 the grid's vertices. Each stripe draws the rows of
// its cells that now reach into the changed box; with `forget`, the box is
// emptied instead.
struct GridRedrawUniforms {
    float4 box;          // the grid's box: min x, min y, max x, max y
    float2 cellSize;     // grid pixels
    std::uint32_t forget;
    GridGeometry geometry;

    static constexpr std::uint32_t firstSlot = 3;
    static constexpr std::uint32_t slotLengths[] = {16, 8, 4, 36};
};
static_assert(slotsCoverStruct<GridRedrawUniforms>() && sizeof(GridRedrawUniforms) == 64 &&
              offsetof(GridRedrawUniforms, cellSize) == 16 && offsetof(GridRedrawUniforms, forget) == 24 &&
              offsetof(GridRedrawUniforms, geometry) == 28);

// The mesh warp's vertex stage; buffer 0 holds the vertices.
struct GridDrawUniforms {
    float2 sourceSize;  // pixels
    float2 targetSize;  // pixels

    static constexpr std::uint32_t firstSlot = 1;
    static constexpr std::uint32_t slotLengths[] = {8, 8};
};
static_assert(slotsCoverStruct<GridDrawUniforms>() && sizeof(GridDrawUniforms) == 16 &&
              offsetof(GridDrawUniforms, targetSize) == 8);

}  // namespace qmshaders
