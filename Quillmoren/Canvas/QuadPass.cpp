/*
 * Encodes one textured quad into a fresh command buffer with a fixed binding layout: positions at
 * vertex buffer 0, texture coordinates at 1, the optional source size at vertex bytes 2, and the
 * context's sampler and the source at fragment slot 0.
 */
#include "Quillmoren/Canvas/QuadPass.h"

namespace quillmoren::quad {

std::shared_ptr<mtl::CommandBuffer> encodeQuadPass(const ContextRenderer& context, const QuadPass& pass,
                                                   std::initializer_list<Uniform> uniforms) {
    auto commandBuffer = context.commandQueue ? context.commandQueue->makeCommandBuffer() : nullptr;
    if (!commandBuffer || !pass.pipeline || !pass.indexBuffer) return nullptr;
    auto encoder = commandBuffer->makeRenderCommandEncoder(pass.descriptor);
    if (!encoder) return commandBuffer;
    if (pass.viewport) encoder->setViewport(*pass.viewport);
    encoder->setRenderPipelineState(pass.pipeline);
    encoder->setVertexBuffer(pass.vertexBuffer, 0, 0);
    encoder->setVertexBuffer(pass.coordBuffer, 0, 1);
    if (pass.sourceSize) encoder->setVertexBytes(&*pass.sourceSize, sizeof(Float2), 2);
    encoder->setFragmentSamplerState(context.samplerState, 0);
    encoder->setFragmentTexture(pass.source, 0);
    std::size_t index = 0;
    // Uniforms take fragment byte slots in list order, so the grow brush's centre, radius and
    // strength land at 0, 1 and 2.
    for (const auto& uniform : uniforms) encoder->setFragmentBytes(uniform.data, uniform.length, index++);
    // Six indices make the quad's two triangles, 0-1-2 and 0-2-3.
    encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), mtl::IndexType::uint16,
                                   pass.indexBuffer, 0);
    encoder->endEncoding();
    return commandBuffer;
}

Float2 sizeOf(const mtl::Texture& texture) {
    return {static_cast<float>(texture.width()), static_cast<float>(texture.height())};
}

cg::Size fitSizeOf(const ca::MetalDrawable& drawable) {
    if (const auto layer = drawable.layer()) return layer->drawableSize();
    const auto& texture = drawable.texture();
    return {static_cast<double>(texture->width()), static_cast<double>(texture->height())};
}

}  // namespace quillmoren::quad
