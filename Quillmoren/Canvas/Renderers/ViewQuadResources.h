#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/Renderers/QuadPass.h"
#include "platform/mtk/View.h"
#include "platform/mtl/Device.h"

namespace quillmoren {

// What a renderer drawing a textured quad for a Metal view owns: the view's
// device, a command queue and the default library of its own, the view's
// pixel format and sample count, a sampler, and one quad filling the
// drawable that shows a bottom-up texture upright, with its buffers. The
// constructor takes the view's objects; the sampler and buffers stay absent
// until made.
struct ViewQuadResources {
    explicit ViewQuadResources(mtk::View& view)
        : device(view.device()),
          commandQueue(device ? device->makeCommandQueue() : nullptr),
          library(device ? device->makeDefaultLibrary() : nullptr),
          pixelFormat(view.colorPixelFormat()),
          sampleCount(view.sampleCount()) {}

    const std::shared_ptr<mtl::Device> device;
    const std::shared_ptr<mtl::CommandQueue> commandQueue;
    const std::shared_ptr<mtl::Library> library;
    const mtl::PixelFormat pixelFormat;
    const std::size_t sampleCount;
    std::shared_ptr<mtl::SamplerState> samplerState;
    std::vector<quad::Float2> vertices = quad::vertices;
    const std::vector<quad::Float2> coords = quad::coords;
    const std::vector<std::uint16_t> indices = quad::indices;
    std::shared_ptr<mtl::Buffer> vertexBuffer;
    std::shared_ptr<mtl::Buffer> coordBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
};

}  // namespace quillmoren
