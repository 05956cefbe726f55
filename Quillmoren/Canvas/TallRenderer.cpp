/*
 * Renders the tall effect: the source is aspect-fitted as if it were `amount` times as high, and
 * the shader gets both line positions and the amount. The constructor builds the quad buffers and
 * the pipeline once. The preview writes its fitted quad into firstVertexBuffer and the texture
 * pass writes into secondVertexBuffer, so the two passes never share vertex positions. Both passes
 * encode through quad::encodeQuadPass, commit, and block until the GPU finishes.
 */
#include "Quillmoren/Canvas/TallRenderer.h"

#include "Quillmoren/Canvas/QuadPass.h"

namespace quillmoren {

// If a vertex buffer cannot be made here, the method that uses it returns early and draws nothing.
TallRenderer::TallRenderer(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void TallRenderer::makeBuffers() {
    // Both vertex buffers start from the same quad, and each pass refits its own buffer before
    // drawing.
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    // The coordinate and index buffers are never rewritten after construction.
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void TallRenderer::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "tall_vertex", "tall_fragment");
}

void TallRenderer::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                               double targetWidth, double targetHeight, double stretch) {
    // Only the height is scaled, so a 1000 × 1000 source with stretch 1.2 is fitted as 1000 ×
    // 1200.
    quad::fitVertices(buffer, sourceWidth, sourceHeight * stretch, targetWidth, targetHeight);
}

void TallRenderer::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                  const std::shared_ptr<mtl::Texture>& source, double top, double bottom,
                                  double amount) {
    if (!firstVertexBuffer || !drawable || !source) return;
    // The preview clears to a transparent colour, while renderToTexture clears to black.
    auto descriptor = quad::passDescriptor(drawable->texture(), ui::Color::clear());
    const auto drawableSize = quad::fitSizeOf(*drawable);
    fitVertices(*firstVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), drawableSize.width, drawableSize.height, amount);
    quad::QuadPass pass{std::move(descriptor), pipelineState, firstVertexBuffer, coordBuffer,
                        indexBuffer,           source,        std::nullopt,      std::nullopt};
    // The lines are passed measured from the bottom: top 0.3 and bottom 0.6 reach the shader as
    // 0.7 and 0.4.
    auto commandBuffer = quad::encodeQuadPass(
        *context, pass,
        {static_cast<float>(1.0 - top), static_cast<float>(1.0 - bottom), static_cast<float>(amount)});
    // With no command buffer, nothing is presented.
    if (!commandBuffer) return;
    // The present is scheduled before the commit so that it is part of this command buffer.
    commandBuffer->present(drawable);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

void TallRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                   const std::shared_ptr<mtl::Texture>& source, bool flip, double top,
                                   double bottom, double amount) {
    if (!secondVertexBuffer || !target || !source) return;
    fitVertices(*secondVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), static_cast<double>(target->width()),
                static_cast<double>(target->height()), amount);
    // The viewport is set only when `flip` is true; otherwise the pass keeps its default viewport.
    quad::QuadPass pass{quad::passDescriptor(target, ui::Color::black()),
                        pipelineState,
                        secondVertexBuffer,
                        coordBuffer,
                        indexBuffer,
                        source,
                        flip ? std::optional(quad::flippedViewport(*target)) : std::nullopt,
                        std::nullopt};
    auto commandBuffer = quad::encodeQuadPass(
        *context, pass,
        {static_cast<float>(1.0 - top), static_cast<float>(1.0 - bottom), static_cast<float>(amount)});
    if (!commandBuffer) return;
    commandBuffer->commit();
    // Blocks the caller, so the target's contents are complete when this returns.
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
