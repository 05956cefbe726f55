#pragma once

// The uniforms of the renderers that draw themselves into a Metal view, as
// their argument layout fixes them: one value or point per fragment slot,
// flags as one byte. Packed, so that each struct's bytes are its slots back
// to back.

#include "Quillmoren/Resources/Shaders/Uniforms.h"

namespace qmshaders {

// Brightness, contrast, saturation, shadows or highlights alone.
struct SingleAdjustmentUniforms {
    float value;  // 1 changes nothing for brightness, contrast and saturation; 0 for shadows and highlights

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {4};
};
static_assert(slotsCoverStruct<SingleAdjustmentUniforms>() && sizeof(SingleAdjustmentUniforms) == 4);

// A brush circle with a direction: the shrink brush sends false.
struct __attribute__((packed)) DirectedCircleUniforms {
    float2 centre;   // fractions of the image, y from its top edge
    float radius;    // a fraction of the image's shorter side
    float strength;  // 0 … 1; 0 changes nothing
    bool grows;      // false: the content under the circle shrinks toward its centre

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {8, 4, 4, 1};
};
static_assert(slotsCoverStruct<DirectedCircleUniforms>() && sizeof(DirectedCircleUniforms) == 17 &&
              offsetof(DirectedCircleUniforms, grows) == 16);

// The move brush: the content under the circle pushed by the translation.
struct __attribute__((packed)) MoveUniforms {
    float2 touchPoint;   // fractions of the image, y from its top edge
    float touchRadius;   // a fraction of the image's height
    float2 translation;  // fractions of the image, y down; (0, 0) changes nothing
    bool pushes;         // true: the content moves along the translation, false: against it
    float aspectRatio;   // the image's width over its height, so the brush stays round

    static constexpr std::uint32_t firstSlot = 0;
    static constexpr std::uint32_t slotLengths[] = {8, 4, 8, 1, 4};
};
static_assert(slotsCoverStruct<MoveUniforms>() && sizeof(MoveUniforms) == 25 &&
              offsetof(MoveUniforms, translation) == 12 && offsetof(MoveUniforms, pushes) == 20 &&
              offsetof(MoveUniforms, aspectRatio) == 21);

}  // namespace qmshaders
