#pragma once

#include <cstddef>
#include <memory>

#include "platform/mtk/TextureLoader.h"
#include "platform/mtl/Device.h"

namespace quillmoren {

// The GPU context of a canvas, shared by all its renderers: the device, one
// command queue, the shader library, the target pixel format and sample
// count, and the sampler every quad pass reads its source with.
class ContextRenderer {
public:
    // Stops the program when the device, the queue, the library or the
    // sampler cannot be made.
    ContextRenderer(mtl::PixelFormat pixelFormat, std::size_t sampleCount);

    std::shared_ptr<mtl::Device> device;
    std::shared_ptr<mtl::CommandQueue> commandQueue;
    std::shared_ptr<mtl::Library> library;
    mtl::PixelFormat pixelFormat;
    std::size_t sampleCount;
    std::shared_ptr<mtl::SamplerState> samplerState;
    std::shared_ptr<mtk::TextureLoader> textureLoader;
};

// The sampler every quad pass reads its source with: linear filtering,
// transparent black beyond the edges. Absent when the device makes none.
std::shared_ptr<mtl::SamplerState> makeQuadSampler(mtl::Device& device);

}  // namespace quillmoren
