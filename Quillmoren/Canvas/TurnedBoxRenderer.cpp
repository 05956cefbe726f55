/*
 * Renders any effect shaped by a rotated box; the shader functions are named at construction, so
 * one class serves several tools. Each pass aspect-fits the source into its destination, then
 * hands quad::encodeQuadPass the box's centre, size, rotation, amount, curve and zoom as floats.
 * The preview uses firstVertexBuffer and the drawable's fit size. The texture pass uses
 * secondVertexBuffer, an optional flipped viewport and the source's size. Both passes block until
 * the GPU finishes.
 */
#include "Quillmoren/Canvas/TurnedBoxRenderer.h"

#include "Quillmoren/Canvas/QuadPass.h"

namespace quillmoren {

// Only the name pointers are stored, so the strings must stay valid for as long as
// makePipelineState may be called.
TurnedBoxRenderer::TurnedBoxRenderer(std::shared_ptr<ContextRenderer> context, const char* vertexFunctionName,
                                     const char* fragmentFunctionName)
    : context(std::move(context)),
      vertexFunctionName_(vertexFunctionName),
      fragmentFunctionName_(fragmentFunctionName) {
    makeBuffers();
    // This runs after the initializer list has stored the function names it reads.
    makePipelineState();
}

void TurnedBoxRenderer::makeBuffers() {
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void TurnedBoxRenderer::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, vertexFunctionName_, fragmentFunctionName_);
}

void TurnedBoxRenderer::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                                    double targetWidth, double targetHeight) {
    // The source keeps its own proportions; unlike the tall renderer, no stretch factor is
    // applied.
    quad::fitVertices(buffer, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

void TurnedBoxRenderer::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                       const std::shared_ptr<mtl::Texture>& source, cg::Point centre,
                                       cg::Size size, double rotation, double amount, double curve,
                                       double zoom) {
    // A missing buffer, drawable or source ends the preview with nothing drawn or presented.
    if (!firstVertexBuffer || !drawable || !source) return;
    // The preview clears to a transparent colour, while renderToTexture clears to black.
    auto descriptor = quad::passDescriptor(drawable->texture(), ui::Color::clear());
    const auto drawableSize = quad::fitSizeOf(*drawable);
    fitVertices(*firstVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), drawableSize.width, drawableSize.height);
    // The final field stays empty in the preview, whereas renderToTexture fills it with
    // quad::sizeOf of the source.
    quad::QuadPass pass{std::move(descriptor), pipelineState, firstVertexBuffer, coordBuffer,
                        indexBuffer,           source,        std::nullopt,      std::nullopt};
    // Doubles are narrowed to float in the order centre, size, rotation, amount, curve, zoom.
    // renderToTexture passes the same list, so the preview and the final render get identical
    // effect values.
    auto commandBuffer =
        quad::encodeQuadPass(*context, pass,
                             {quad::Float2{static_cast<float>(centre.x), static_cast<float>(centre.y)},
                              quad::Float2{static_cast<float>(size.width), static_cast<float>(size.height)},
                              static_cast<float>(rotation), static_cast<float>(amount),
                              static_cast<float>(curve), static_cast<float>(zoom)});
    // With no command buffer, nothing is presented.
    if (!commandBuffer) return;
    // The present is scheduled before the commit so that it is part of this command buffer.
    commandBuffer->present(drawable);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

void TurnedBoxRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source, bool flip,
                                        cg::Point centre, cg::Size size, double rotation, double amount,
                                        double curve, double zoom) {
    if (!secondVertexBuffer || !target || !source) return;
    // The fit is measured against the target's pixel size rather than a drawable's fit size.
    fitVertices(*secondVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), static_cast<double>(target->width()),
                static_cast<double>(target->height()));
    quad::QuadPass pass{quad::passDescriptor(target, ui::Color::black()),
                        pipelineState,
                        secondVertexBuffer,
                        coordBuffer,
                        indexBuffer,
                        source,
                        flip ? std::optional(quad::flippedViewport(*target)) : std::nullopt,
                        quad::sizeOf(*source)};
    auto commandBuffer =
        quad::encodeQuadPass(*context, pass,
                             {quad::Float2{static_cast<float>(centre.x), static_cast<float>(centre.y)},
                              quad::Float2{static_cast<float>(size.width), static_cast<float>(size.height)},
                              static_cast<float>(rotation), static_cast<float>(amount),
                              static_cast<float>(curve), static_cast<float>(zoom)});
    if (!commandBuffer) return;
    commandBuffer->commit();
    // Blocks the caller, so the target's contents are complete when this returns.
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
