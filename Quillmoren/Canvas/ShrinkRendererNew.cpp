/*
 * Runs the shrink shader as one textured quad from a source texture into a target texture. The
 * constructor makes the vertex, coordinate and index buffers and the pipeline state once; each
 * render call refits the first vertex buffer to the current sizes, encodes one pass and blocks
 * until it completes.
 */
#include "Quillmoren/Canvas/ShrinkRendererNew.h"

#include "Quillmoren/Canvas/QuadPass.h"

namespace quillmoren {

ShrinkRendererNew::ShrinkRendererNew(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    // The buffers come before the pipeline state; renderToTexture checks only firstVertexBuffer
    // and does nothing without it.
    makeBuffers();
    makePipelineState();
}

void ShrinkRendererNew::makeBuffers() {
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void ShrinkRendererNew::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "shrink_vertex", "shrink_fragment");
}

void ShrinkRendererNew::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                                    double targetWidth, double targetHeight) {
    quad::fitVertices(buffer, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

void ShrinkRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source, bool flip,
                                        cg::Point centre, double radius, double strength) {
    if (!firstVertexBuffer || !target || !source) return;
    // Each call rewrites firstVertexBuffer for this source and target size, so the buffer holds
    // the last call's fit.
    fitVertices(*firstVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), static_cast<double>(target->width()),
                static_cast<double>(target->height()));
    quad::QuadPass pass{quad::passDescriptor(target, ui::Color::black()),
                        pipelineState,
                        firstVertexBuffer,
                        coordBuffer,
                        indexBuffer,
                        source,
                        flip ? std::optional(quad::flippedViewport(*target)) : std::nullopt,
                        std::nullopt};
    // The centre, radius and strength reach the shader as floats, in that order.
    auto commandBuffer =
        quad::encodeQuadPass(*context, pass,
                             {quad::Float2{static_cast<float>(centre.x), static_cast<float>(centre.y)},
                              static_cast<float>(radius), static_cast<float>(strength)});
    if (!commandBuffer) return;
    commandBuffer->commit();
    // Waiting makes the call return only once the GPU has written the target, so a caller can read
    // it right away.
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
