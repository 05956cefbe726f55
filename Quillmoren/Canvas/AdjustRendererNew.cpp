/*
 * Draws a source texture through the adjust shader pair as one indexed quad, either onto a
 * drawable for display or into a target texture. The constructor makes the vertex,
 * texture-coordinate and index buffers from the quad templates, then the pipeline from
 * adjust_vertex and adjust_fragment. Each draw path refits its own vertex buffer to the source's
 * aspect, encodes one pass with the five values as fragment arguments 0 to 4, commits, and blocks
 * until the GPU finishes.
 */
#include "Quillmoren/Canvas/AdjustRendererNew.h"

#include "platform/ui/Color.h"

namespace quillmoren {

AdjustRendererNew::AdjustRendererNew(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    // Buffers are made before the pipeline. Both draw paths return early when a buffer or the
    // pipeline they need is missing.
    makeBuffers();
    makePipelineState();
}

void AdjustRendererNew::makeBuffers() {
    // With two position buffers, each draw path refits its own quad without changing the positions
    // the other path last used.
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void AdjustRendererNew::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "adjust_vertex", "adjust_fragment");
}

void AdjustRendererNew::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                                    double targetHeight) {
    quad::fitVertices(buffer, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

void AdjustRendererNew::encode(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Buffer>& positions,
                               const std::shared_ptr<mtl::Texture>& source, const AdjustValues& values) const {
    encoder.setRenderPipelineState(pipelineState);
    encoder.setVertexBuffer(positions, 0, 0);
    encoder.setVertexBuffer(coordBuffer, 0, 1);
    encoder.setFragmentSamplerState(context->samplerState, 0);
    encoder.setFragmentTexture(source, 0);
    // Each value in an argument of its own, as a 32-bit float.
    const float floats[5] = {static_cast<float>(values.brightness), static_cast<float>(values.contrast),
                             static_cast<float>(values.saturation), static_cast<float>(values.shadows),
                             static_cast<float>(values.highlights)};
    // Slot i receives floats[i], so the array order fixes each adjustment's argument index:
    // brightness at 0 through highlights at 4.
    for (std::size_t i = 0; i < 5; ++i) encoder.setFragmentBytes(&floats[i], sizeof(float), i);
    encoder.drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), mtl::IndexType::uint16, indexBuffer, 0);
    encoder.endEncoding();
}

void AdjustRendererNew::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                       const std::shared_ptr<mtl::Texture>& source, const AdjustValues& values) {
    if (!firstVertexBuffer || !drawable || !source) return;
    const auto pass = quad::passDescriptor(drawable->texture(), ui::Color::clear());
    const auto layer = drawable->layer();
    // Without a layer the size is 0×0, and the quad is fitted to that size.
    const cg::Size size = layer ? layer->drawableSize() : cg::Size{};
    fitVertices(*firstVertexBuffer, static_cast<double>(source->width()), static_cast<double>(source->height()),
                size.width, size.height);
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    // This check comes after fitVertices, so a failure here leaves firstVertexBuffer refitted
    // while nothing is drawn or presented.
    if (!commandBuffer || !pipelineState || !indexBuffer) return;
    // If no encoder can be made, the drawable is still presented, without this frame's quad.
    if (auto encoder = commandBuffer->makeRenderCommandEncoder(pass)) encode(*encoder, firstVertexBuffer, source, values);
    commandBuffer->present(drawable);
    commandBuffer->commit();
    // Blocks the calling thread until the frame has finished on the GPU.
    commandBuffer->waitUntilCompleted();
}

void AdjustRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source, const AdjustValues& values,
                                        bool flip) {
    if (!secondVertexBuffer || !target || !source) return;
    fitVertices(*secondVertexBuffer, static_cast<double>(source->width()), static_cast<double>(source->height()),
                static_cast<double>(target->width()), static_cast<double>(target->height()));
    const auto pass = quad::passDescriptor(target, ui::Color::black());
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    if (!commandBuffer || !pipelineState || !indexBuffer) return;
    if (auto encoder = commandBuffer->makeRenderCommandEncoder(pass)) {
        // The flipped viewport applies only to this pass and is set before encode records the
        // draw.
        if (flip) encoder->setViewport(quad::flippedViewport(*target));
        encode(*encoder, secondVertexBuffer, source, values);
    }
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
