/*
 * Records a render pass for a command buffer. The setters fill a template draw. Each draw call
 * copies that template, adds its own counts, and appends it to the pass record. endEncoding hands
 * the finished record to the command buffer once. After endEncoding, draw calls are ignored, so
 * the record cannot change once it has been handed over.
 */
#include "platform/mtl/RenderCommandEncoder.h"

#include "platform/mtl/CommandBuffer.h"

namespace mtl {

RenderCommandEncoder::RenderCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer,
                                           const RenderPassDescriptor& descriptor)
    : commandBuffer_(std::move(commandBuffer)) {
    // The descriptor is held with the draws, so the pass's attachment and clear travel with them
    // to the command buffer.
    record_.descriptor = descriptor;
}

RenderCommandEncoder::~RenderCommandEncoder() {
    // An encoder that was never ended still reports to its command buffer, passing a
    // default-constructed record in place of its draws.
    if (!ended_) commandBuffer_->encoderFinished({});
}

void RenderCommandEncoder::setRenderPipelineState(std::shared_ptr<RenderPipelineState> pipeline) {
    state_.pipeline = std::move(pipeline);
}

void RenderCommandEncoder::setVertexBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index) {
    state_.vertex.setBuffer(std::move(buffer), offset, index);
}

void RenderCommandEncoder::setVertexBytes(const void* bytes, std::size_t length, std::size_t index) {
    state_.vertex.setBytes(bytes, length, index);
}

void RenderCommandEncoder::setFragmentBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index) {
    state_.fragment.setBuffer(std::move(buffer), offset, index);
}

void RenderCommandEncoder::setFragmentBytes(const void* bytes, std::size_t length, std::size_t index) {
    state_.fragment.setBytes(bytes, length, index);
}

void RenderCommandEncoder::setFragmentTexture(std::shared_ptr<Texture> texture, std::size_t index) {
    state_.fragment.setTexture(std::move(texture), index);
}

void RenderCommandEncoder::setFragmentSamplerState(std::shared_ptr<SamplerState> sampler, std::size_t index) {
    state_.fragment.setSampler(std::move(sampler), index);
}

void RenderCommandEncoder::setViewport(const Viewport& viewport) { state_.viewport = viewport; }

void RenderCommandEncoder::setScissorRect(const ScissorRect& rect) { state_.scissor = rect; }

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, std::size_t vertexStart, std::size_t vertexCount) {
    if (ended_) return;
    // The draw is a copy of the current state, so setters called after this draw leave it
    // unchanged. The shared pointers it copies keep the pipeline, buffers, textures and samplers
    // alive for as long as the record holds the draw.
    detail::DrawCommand draw = state_;
    draw.primitiveType = type;
    draw.indexed = false;
    draw.vertexStart = vertexStart;
    draw.vertexCount = vertexCount;
    record_.draws.push_back(std::move(draw));
}

void RenderCommandEncoder::drawIndexedPrimitives(PrimitiveType type, std::size_t indexCount, IndexType indexType,
                                                 std::shared_ptr<Buffer> indexBuffer, std::size_t indexBufferOffset) {
    if (ended_) return;
    detail::DrawCommand draw = state_;
    draw.primitiveType = type;
    draw.indexed = true;
    draw.indexCount = indexCount;
    draw.indexType = indexType;
    draw.indexBuffer = std::move(indexBuffer);
    draw.indexBufferOffset = indexBufferOffset;
    record_.draws.push_back(std::move(draw));
}

void RenderCommandEncoder::drawIndexedPrimitives(PrimitiveType type, IndexType indexType,
                                                 std::shared_ptr<Buffer> indexBuffer, std::size_t indexBufferOffset,
                                                 std::shared_ptr<Buffer> indirectBuffer,
                                                 std::size_t indirectBufferOffset) {
    // Without an indirect buffer there are no arguments to read, so nothing is recorded.
    // indexCount stays as copied from state_, because the count is read from the indirect buffer
    // when the pass runs.
    if (ended_ || !indirectBuffer) return;
    detail::DrawCommand draw = state_;
    draw.primitiveType = type;
    draw.indexed = true;
    draw.indexType = indexType;
    draw.indexBuffer = std::move(indexBuffer);
    draw.indexBufferOffset = indexBufferOffset;
    draw.indirectBuffer = std::move(indirectBuffer);
    draw.indirectBufferOffset = indirectBufferOffset;
    record_.draws.push_back(std::move(draw));
}

void RenderCommandEncoder::endEncoding() {
    // A second call does nothing, because the record has already been moved out.
    if (ended_) return;
    ended_ = true;
    commandBuffer_->encoderFinished(detail::PassRecord(std::move(record_)));
}

}  // namespace mtl
