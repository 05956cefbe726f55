/*
 * Runs the slim shader as one textured quad, either onto a screen drawable or into a texture. Both
 * paths fit the quad to a source whose width is scaled by the amount, pass left, right and amount
 * to the shader, commit and wait; the drawable path also presents.
 */
#include "Quillmoren/Canvas/SlimRenderer.h"

#include "Quillmoren/Canvas/QuadPass.h"

namespace quillmoren {

SlimRenderer::SlimRenderer(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void SlimRenderer::makeBuffers() {
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    // Two vertex buffers: drawToDrawable fits the first and renderToTexture the second, so neither
    // path's fit replaces the other's.
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void SlimRenderer::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "slim_vertex", "slim_fragment");
}

void SlimRenderer::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                               double targetWidth, double targetHeight, double stretch) {
    // The width is scaled before fitting: a 1000 × 500 source at stretch 0.8 is fitted as 800 ×
    // 500.
    quad::fitVertices(buffer, sourceWidth * stretch, sourceHeight, targetWidth, targetHeight);
}

void SlimRenderer::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                  const std::shared_ptr<mtl::Texture>& source, double left, double right,
                                  double amount) {
    if (!firstVertexBuffer || !drawable || !source) return;
    // The drawable pass uses clear where renderToTexture passes black.
    auto descriptor = quad::passDescriptor(drawable->texture(), ui::Color::clear());
    // The quad is fitted to quad::fitSizeOf of the drawable, not to its texture's pixel size.
    const auto drawableSize = quad::fitSizeOf(*drawable);
    fitVertices(*firstVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), drawableSize.width, drawableSize.height, amount);
    quad::QuadPass pass{std::move(descriptor), pipelineState, firstVertexBuffer, coordBuffer,
                        indexBuffer,           source,        std::nullopt,      std::nullopt};
    auto commandBuffer = quad::encodeQuadPass(
        *context, pass, {static_cast<float>(left), static_cast<float>(right), static_cast<float>(amount)});
    if (!commandBuffer) return;
    // The present is scheduled before the commit, so the drawable is shown once this buffer's work
    // is done.
    commandBuffer->present(drawable);
    commandBuffer->commit();
    // Blocking here means each frame finishes before the call returns.
    commandBuffer->waitUntilCompleted();
}

void SlimRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                   const std::shared_ptr<mtl::Texture>& source, bool flip, double left,
                                   double right, double amount) {
    // Guarded on secondVertexBuffer, the one this path fits.
    if (!secondVertexBuffer || !target || !source) return;
    fitVertices(*secondVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), static_cast<double>(target->width()),
                static_cast<double>(target->height()), amount);
    quad::QuadPass pass{quad::passDescriptor(target, ui::Color::black()),
                        pipelineState,
                        secondVertexBuffer,
                        coordBuffer,
                        indexBuffer,
                        source,
                        flip ? std::optional(quad::flippedViewport(*target)) : std::nullopt,
                        std::nullopt};
    auto commandBuffer = quad::encodeQuadPass(
        *context, pass, {static_cast<float>(left), static_cast<float>(right), static_cast<float>(amount)});
    if (!commandBuffer) return;
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
