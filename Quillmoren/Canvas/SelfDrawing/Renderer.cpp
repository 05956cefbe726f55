/*
 * Provides the plumbing the self-drawing renderers share: setup from the view's device, pipelines
 * that all use one vertex stage, the quad encoding every pass uses, and the two halves of a
 * drawable frame. A subclass calls beginDrawableFrame, encodes into its encoder, then finishes the
 * frame itself or calls presentSignalling, which pairs with an earlier semaphore wait. The plain
 * draw uses neither the semaphore nor a completion handler.
 */
#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "platform/mtl/CommandBuffer.h"

namespace quillmoren {

namespace {

// The vertex stage every pipeline of the family shares.
constexpr const char* kVertexFunction = "view_quad_vertex";

}  // namespace

Renderer::Renderer(Token, mtk::View& view) : ViewQuadResources(view) {}

void Renderer::setup() {
    // Without a device nothing is built, and every later pass stops at the missing index buffer or
    // pipeline.
    if (!device) return;
    samplerState = makeQuadSampler(*device);
    // Buffer sizes are in bytes: entry count times entry size. For example, six 16-bit indices
    // take 12 bytes.
    vertexBuffer = device->makeBuffer(vertices.data(), vertices.size() * sizeof(quad::Float2));
    coordBuffer = device->makeBuffer(coords.data(), coords.size() * sizeof(quad::Float2));
    indexBuffer = device->makeBuffer(indices.data(), indices.size() * sizeof(std::uint16_t));
    texturePipelineState = makePipeline("view_texture_fragment");
}

std::shared_ptr<mtl::RenderPipelineState> Renderer::makePipeline(const char* fragmentFunction) const {
    // Null when the device or library is missing; callers store it as it is, and passes skip a
    // null pipeline.
    if (!device || !library) return nullptr;
    return quad::makePipelineState(*device, *library, pixelFormat, sampleCount, kVertexFunction, fragmentFunction);
}

void Renderer::drawableSizeWillChange(mtk::View&, cg::Size) {}

std::shared_ptr<mtl::Texture> Renderer::sourceTexture() {
    const auto source = dataSource.lock();
    // Locks the weak data source each frame; once the source is gone, every frame gets no texture.
    return source ? source->texture(*this) : nullptr;
}

void Renderer::encodeQuad(mtl::RenderCommandEncoder& encoder,
                          const std::shared_ptr<mtl::RenderPipelineState>& pipeline,
                          const std::shared_ptr<mtl::Texture>& texture, qmshaders::UniformBytes uniforms,
                          bool bindSize) {
    // Only these three are checked; a missing vertex buffer, coordinate buffer or sampler is bound
    // as it is.
    if (!texture || !pipeline || !indexBuffer) return;
    encoder.setRenderPipelineState(pipeline);
    encoder.setVertexBuffer(vertexBuffer, 0, 0);
    encoder.setVertexBuffer(coordBuffer, 0, 1);
    if (bindSize) {
        // The size comes from the texture being drawn, not from the drawable.
        const quad::Float2 size = quad::sizeOf(*texture);
        encoder.setVertexBytes(&size, sizeof size, 2);
    }
    encoder.setFragmentSamplerState(samplerState, 0);
    encoder.setFragmentTexture(texture, 0);
    // Binds each slot at the index it reports; empty uniforms bind nothing.
    uniforms.forEachSlot([&](std::size_t index, const std::byte* bytes, std::size_t length) {
        encoder.setFragmentBytes(bytes, length, index);
    });
    // Draws every index from offset 0 as triangles of 16-bit indices.
    encoder.drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), mtl::IndexType::uint16, indexBuffer,
                                  0);
}

void Renderer::encodeTexture(mtl::RenderCommandEncoder& encoder) {
    encodeQuad(encoder, texturePipelineState, sourceTexture());
}

Renderer::DrawableFrame Renderer::beginDrawableFrame(mtk::View& view) {
    DrawableFrame frame;
    frame.drawable = view.currentDrawable();
    const auto pass = view.currentRenderPassDescriptor();
    // Returns an empty frame rather than a partial one, so callers test one flag.
    if (!frame.drawable || !pass) return {};
    frame.commandBuffer = commandQueue ? commandQueue->makeCommandBuffer() : nullptr;
    if (!frame.commandBuffer) return {};
    frame.encoder = frame.commandBuffer->makeRenderCommandEncoder(*pass);
    if (!frame.encoder) return {};
    return frame;
}

std::shared_ptr<mtl::CommandBuffer> Renderer::presentSignalling(const DrawableFrame& frame) {
    frame.encoder->endEncoding();
    frame.commandBuffer->present(frame.drawable);
    frame.commandBuffer->addCompletedHandler(
        [renderer = shared_from_this()](mtl::CommandBuffer&) { renderer->semaphore.signal(); });
    frame.commandBuffer->commit();
    return frame.commandBuffer;
}

// Never waits on the semaphore, and its buffer has no handler.
void Renderer::draw(mtk::View& view) {
    const DrawableFrame frame = beginDrawableFrame(view);
    // With no drawable, pass, buffer or encoder, nothing is committed this frame.
    if (!frame) return;
    encodeTexture(*frame.encoder);
    frame.encoder->endEncoding();
    frame.commandBuffer->present(frame.drawable);
    frame.commandBuffer->commit();
}

}  // namespace quillmoren
