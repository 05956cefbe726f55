#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // Whether an opaque source comes out as it is, whatever lies beneath.
    bool opaqueReplaces = true;

    explicit Blend(const RenderPipelineColorAttachmentDescriptor& attachment);
};

// Writes the words of pixels x … x + count − 1 of row y, blending in float
// and rounding once. An opaque source replaces the pixel without reading it,
// a clear one leaves it as it is under source-over blending.
void writeSpan(const Target& target, const Blend& blend, int x, int y, int count, const std::uint32_t* colors);

// The pixels of a band of rows that a pass's first draw has written, one bit
// each, so the pass's clear goes only where the draw left gaps: the draw
// blends over the clear colour without it being stored first.
class ClearCoverage {
public:
    ClearCoverage(int firstRow, int rows, int width, std::uint32_t clearWord);

    // writeSpan over the clear colour wherever this band has no pixel yet.
    void writeSpan(const Target& target, const Blend& blend, int x, int y, int count, const std::uint32_t* colors);
    // Stores the clear colour into every pixel of the band not written.
    void fillGaps(const Target& target) const;

private:
    std::uint64_t* rowBits(int y) { return bits_.data() + static_cast<std::size_t>(y - firstRow_) * wordsPerRow_; }

    int firstRow_, rows_, wordsPerRow_;
    std::uint32_t clearWord_;
    std::vector<std::uint64_t> bits_;
};

}  // namespace mtl::detail
