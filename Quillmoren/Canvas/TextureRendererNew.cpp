/*
 * Draws a texture onto a quad with no effect, either into a drawable for display or into another
 * texture. Unlike the effect renderers, it encodes its render pass directly instead of calling
 * quad::encodeQuadPass: it sets the pipeline, the positions at vertex index 0, the coordinates at
 * index 1, the sampler and the texture. The preview writes firstVertexBuffer and the copy writes
 * secondVertexBuffer. Both methods commit and wait for completion before returning.
 */
#include "Quillmoren/Canvas/TextureRendererNew.h"

#include "platform/ui/Color.h"

namespace quillmoren {

// A null buffer or pipeline left by these calls makes the draw methods return early.
TextureRendererNew::TextureRendererNew(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void TextureRendererNew::makeBuffers() {
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void TextureRendererNew::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "texture_vertex", "texture_fragment");
}

void TextureRendererNew::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                                     double targetHeight) {
    // Fits the source's own proportions, with no stretch factor.
    quad::fitVertices(buffer, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

void TextureRendererNew::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                        const std::shared_ptr<mtl::Texture>& texture, TextureFitMode mode) {
    if (!drawable || !texture) return;
    const auto descriptor = quad::passDescriptor(drawable->texture(), ui::Color::clear());
    // The descriptor is already built when this check runs, but nothing is encoded if any of these
    // are missing.
    if (!pipelineState || !firstVertexBuffer || !coordBuffer || !indexBuffer) return;

    if (mode == TextureFitMode::stretch) {
        // Stretch mode writes the vertices with factors 1 and 1, so neither the texture's size nor
        // the drawable's size is used.
        quad::writeVertices(*firstVertexBuffer, 1, 1);
    } else {
        const auto layer = drawable->layer();
        // With no layer, a zero size is passed to the fit.
        const cg::Size size = layer ? layer->drawableSize() : cg::Size{};
        fitVertices(*firstVertexBuffer, static_cast<double>(texture->width()), static_cast<double>(texture->height()),
                    size.width, size.height);
    }

    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    if (!commandBuffer) return;
    // If no encoder can be made, the drawable is still presented and the buffer committed, with
    // nothing drawn into it.
    if (auto encoder = commandBuffer->makeRenderCommandEncoder(descriptor)) {
        encoder->setRenderPipelineState(pipelineState);
        // Positions must stay at index 0 and coordinates at index 1, matching the bindings the
        // vertex function reads.
        encoder->setVertexBuffer(firstVertexBuffer, 0, 0);
        encoder->setVertexBuffer(coordBuffer, 0, 1);
        encoder->setFragmentSamplerState(context->samplerState, 0);
        encoder->setFragmentTexture(texture, 0);
        // The index count comes from the same vector the index buffer was built from, so it always
        // matches that buffer's contents.
        encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), mtl::IndexType::uint16,
                                       indexBuffer, 0);
        encoder->endEncoding();
    }
    // The present is scheduled before the commit so that it is part of this command buffer.
    commandBuffer->present(drawable);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

void TextureRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                         const std::shared_ptr<mtl::Texture>& source, bool flip) {
    if (!secondVertexBuffer || !target || !source) return;
    fitVertices(*secondVertexBuffer, static_cast<double>(source->width()), static_cast<double>(source->height()),
                static_cast<double>(target->width()), static_cast<double>(target->height()));
    // The copy clears to black, while the preview clears to a transparent colour.
    const auto descriptor = quad::passDescriptor(target, ui::Color::black());

    // This buffer does not retain its resources, so the texture and buffer arguments and members
    // must live until the wait below returns.
    auto commandBuffer = context->commandQueue->makeCommandBufferWithUnretainedReferences();
    if (!commandBuffer) return;
    auto encoder = commandBuffer->makeRenderCommandEncoder(descriptor);
    if (!encoder) return;
    // Without a pipeline or indices nothing is encoded or committed; the
    // encoder is dropped unended and so discarded.
    if (!pipelineState || !indexBuffer) return;

    // The flipped viewport must be set before the draw call for it to take effect.
    if (flip) encoder->setViewport(quad::flippedViewport(*target));
    encoder->setRenderPipelineState(pipelineState);
    encoder->setVertexBuffer(secondVertexBuffer, 0, 0);
    encoder->setVertexBuffer(coordBuffer, 0, 1);
    encoder->setFragmentSamplerState(context->samplerState, 0);
    encoder->setFragmentTexture(source, 0);
    encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), mtl::IndexType::uint16, indexBuffer, 0);
    encoder->endEncoding();
    commandBuffer->commit();
    // Waiting also keeps every unretained resource alive for the whole time the GPU uses it.
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
