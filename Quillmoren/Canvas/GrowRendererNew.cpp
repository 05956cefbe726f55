/*
 * Draws the grow brush into a texture. The constructor makes the quad's buffers and the grow
 * pipeline once. renderToTexture fits the second vertex buffer to the source's aspect in the
 * target, encodes one shared quad pass with centre, radius and strength as fragment bytes 0, 1 and
 * 2, then commits and blocks until the GPU is done.
 */
#include "Quillmoren/Canvas/GrowRendererNew.h"

#include "Quillmoren/Canvas/QuadPass.h"

namespace quillmoren {

GrowRendererNew::GrowRendererNew(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void GrowRendererNew::makeBuffers() {
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void GrowRendererNew::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "grow_vertex", "grow_fragment");
}

void GrowRendererNew::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                                  double targetWidth, double targetHeight) {
    quad::fitVertices(buffer, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

void GrowRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                      const std::shared_ptr<mtl::Texture>& source, bool flip,
                                      cg::Point centre, double radius, double strength) {
    if (!secondVertexBuffer || !target || !source) return;
    // For a 2000×1000 source in a 1000×1000 target, the quad spans the full width and half the
    // height, centred.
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
                        std::nullopt};
    // The uniforms are temporaries that live until encodeQuadPass returns, which is when their
    // bytes are copied. They are narrowed to float because the shaders read 32-bit floats.
    auto commandBuffer =
        quad::encodeQuadPass(*context, pass,
                             {quad::Float2{static_cast<float>(centre.x), static_cast<float>(centre.y)},
                              static_cast<float>(radius), static_cast<float>(strength)});
    if (!commandBuffer) return;
    commandBuffer->commit();
    // Waiting means the target holds the result on return, and the next call does not rewrite the
    // second vertex buffer while the GPU still reads it.
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
