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

// An older move renderer that the canvas builds with its context and never
// draws with: it only holds its buffers and three pipelines.
class MoveRendererNew {
public:
    // Room for this many two-float points in each point buffer.
    static constexpr std::size_t pointCapacity = 1000;

    explicit MoveRendererNew(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();

    std::shared_ptr<ContextRenderer> context;
    std::vector<quad::Float2> vertices = quad::vertices;
    std::vector<quad::Float2> coords = quad::coords;
    std::vector<std::uint16_t> indices = quad::indices;
    std::shared_ptr<mtl::Buffer> firstVertexBuffer;
    std::shared_ptr<mtl::Buffer> secondVertexBuffer;
    std::shared_ptr<mtl::Buffer> thirdVertexBuffer;
    std::shared_ptr<mtl::Buffer> coordBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState2;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState3;
    ns::Semaphore semaphore{1};
    std::shared_ptr<mtl::Buffer> touchPointBuffer;
    std::shared_ptr<mtl::Buffer> movePointBuffer;
    std::shared_ptr<mtl::Buffer> originalVertexBuffer;
};

}  // namespace quillmoren
