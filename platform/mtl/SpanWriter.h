#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/Types.h"

// How the rasterizer puts shaded pixels into its target: the clear, and the
// attachment's blending of the words a fragment function writes. Internal to
// the stand-in.
namespace mtl::detail {

struct Target {
    std::uint8_t* data;
    std::size_t bytesPerRow;
    int width;
    int height;
};

// The clear colour as the word a pixel stores.
std::uint32_t clearWord(const ClearColor& color);
void clearRows(const Target& target, std::uint32_t word, int rowBegin, int rowEnd);

enum class BlendMode { replace, sourceOver, general };

// The blending of colour attachment 0.
struct Blend {
    BlendMode mode = BlendMode::replace;
    BlendFactor srcRGB = BlendFactor::one, dstRGB = BlendFactor::zero;
    BlendFactor srcAlpha = BlendFactor::one, dstAlpha = BlendFactor::zero;

    explicit Blend(const RenderPipelineColorAttachmentDescriptor& attachment);
};

// Writes the words of pixels x … x + count − 1 of row y, blending in float
// and rounding once. An opaque source replaces the pixel without reading it,
// a clear one leaves it as it is under source-over blending.
void writeSpan(const Target& target, const Blend& blend, int x, int y, int count, const std::uint32_t* colors);

}  // namespace mtl::detail
