#pragma once

#include <cstddef>
#include <cstdint>

namespace vimage {

// A view of pixels in memory: `height` rows of `width` pixels, each row
// `rowBytes` apart. The caller owns the memory.
struct Buffer {
    void* data = nullptr;
    std::size_t height = 0;
    std::size_t width = 0;
    std::size_t rowBytes = 0;
};

// The outcome of a call; only noError means the destination was written.
enum class Error {
    noError,
    invalidKernelSize,
    nullPointerArgument,
    invalidRowBytes,
    roiLargerThanInputBuffer,
    invalidEdgeStyle,
};

// How pixels beyond the source's edges are read. Only edge extension (the
// nearest edge pixel repeats outward) is offered.
enum Flags : std::uint32_t {
    noFlags = 0,
    edgeExtend = 1u << 3,
};

// Box convolution of four 8-bit channels per pixel (the channels are treated
// alike, whatever their order): each destination channel is the mean of the
// kernelHeight × kernelWidth neighbourhood around the source pixel at
// (x + srcOffsetToROIX, y + srcOffsetToROIY), rounded half up. Both kernel
// sides must be odd (an even or zero side is invalidKernelSize). `flags` must
// hold edgeExtend. `tempBuffer` and `backgroundColor` are not needed and may
// be null. On any error the destination is left untouched.
//
// Works as separable running sums, so the cost does not grow with the
// kernel; rows are spread over the cores.
Error boxConvolveARGB8888(const Buffer& src, const Buffer& dest, void* tempBuffer, std::size_t srcOffsetToROIX,
                          std::size_t srcOffsetToROIY, std::uint32_t kernelHeight, std::uint32_t kernelWidth,
                          const std::uint8_t* backgroundColor, std::uint32_t flags);

}  // namespace vimage
