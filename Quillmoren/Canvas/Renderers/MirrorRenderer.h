#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Renderers/QuadPass.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// A quad renderer the canvas builds with its context and never draws with:
// it only holds its buffers and pipeline.
class MirrorRenderer {
public:
    explicit MirrorRenderer(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();

    std::shared_ptr<ContextRenderer> context;
    ns::Semaphore semaphore{1};
    std::vector<quad::Float2> vertices = quad::vertices;
    std::vector<quad::Float2> coords = quad::coords;
    std::vector<std::uint16_t> indices = quad::indices;
    std::shared_ptr<mtl::Buffer> vertexBuffer;
    std::shared_ptr<mtl::Buffer> coordBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
};

}  // namespace quillmoren
