#pragma once

#include <cstddef>
#include <memory>

#include "platform/mtl/PassRecord.h"

namespace mtl {

class CommandBuffer;

// Records one render pass into its command buffer. State set here (pipeline,
// arguments, viewport, scissor) is captured by each draw; bytes are copied at
// once. Draws take triangle lists and strips (a strip's triangle i joins
// vertices i, i + 1 and i + 2; a triangle of no area draws nothing).
// The pass joins the command buffer at endEncoding(); an encoder dropped
// without it is discarded, clear included.
class RenderCommandEncoder {
public:
    RenderCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer, const RenderPassDescriptor& descriptor);
    ~RenderCommandEncoder();
    RenderCommandEncoder(const RenderCommandEncoder&) = delete;
    RenderCommandEncoder& operator=(const RenderCommandEncoder&) = delete;

    void setRenderPipelineState(std::shared_ptr<RenderPipelineState> pipeline);
    void setVertexBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index);
    void setVertexBytes(const void* bytes, std::size_t length, std::size_t index);
    void setFragmentBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index);
    void setFragmentBytes(const void* bytes, std::size_t length, std::size_t index);
    void setFragmentTexture(std::shared_ptr<Texture> texture, std::size_t index);
    void setFragmentSamplerState(std::shared_ptr<SamplerState> sampler, std::size_t index);
    void setViewport(const Viewport& viewport);
    // Later draws write only inside the rectangle (held to the attachment).
    void setScissorRect(const ScissorRect& rect);

    void drawPrimitives(PrimitiveType type, std::size_t vertexStart, std::size_t vertexCount);
    void drawIndexedPrimitives(PrimitiveType type, std::size_t indexCount, IndexType indexType,
                               std::shared_ptr<Buffer> indexBuffer, std::size_t indexBufferOffset);
    // The same, with the count and first index read, when the pass runs, from
    // DrawIndexedPrimitivesIndirectArguments at the offset of `indirectBuffer`.
    void drawIndexedPrimitives(PrimitiveType type, IndexType indexType, std::shared_ptr<Buffer> indexBuffer,
                               std::size_t indexBufferOffset, std::shared_ptr<Buffer> indirectBuffer,
                               std::size_t indirectBufferOffset);
    void endEncoding();

private:
    std::shared_ptr<CommandBuffer> commandBuffer_;
    detail::RenderPassRecord record_;
    detail::DrawCommand state_;
    bool ended_ = false;
};

}  // namespace mtl
