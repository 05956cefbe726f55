#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/QuadPass.h"
#include "platform/mtk/View.h"
#include "platform/mtl/Device.h"

namespace quillmoren {

// The fields of a renderer of one colour adjustment, and nothing else: no
// operation, no base. Made for a Metal view, it takes the view's device, a
// queue and library of its own, the view's pixel format and sample count,
// and the quad's data; its sampler, buffers and pipeline stay absent until
// someone sets them. `Kind` only tells the five apart.
template <class Kind>
class FieldOnlyRenderer {
public:
    explicit FieldOnlyRenderer(mtk::View& view)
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
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
};

using BrightnessRendererNew = FieldOnlyRenderer<struct BrightnessRendererNewKind>;
using ContrastRendererNew = FieldOnlyRenderer<struct ContrastRendererNewKind>;
using SaturationRendererNew = FieldOnlyRenderer<struct SaturationRendererNewKind>;
using ShadowsRendererNew = FieldOnlyRenderer<struct ShadowsRendererNewKind>;
using HighlightsRendererNew = FieldOnlyRenderer<struct HighlightsRendererNewKind>;

}  // namespace quillmoren
