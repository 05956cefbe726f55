/*
 * Draws a circular bulge of a source texture in one of two ways: into a drawable as a live
 * preview, or into a texture that keeps the result. Both use one pipeline and a quad whose
 * positions are refitted on every call. The preview and the texture pass each own a vertex buffer,
 * so refitting for one leaves alone the positions that the other's GPU work may still be reading.
 * A one-count semaphore lets one preview be in flight at a time: the preview takes it on entry,
 * and the completion handler or an early return gives it back.
 */
#include "Quillmoren/Canvas/BreastRendererNew.h"

#include "Quillmoren/Canvas/QuadPass.h"

namespace quillmoren {

BreastRendererNew::BreastRendererNew(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void BreastRendererNew::makeBuffers() {
    // Both vertex buffers start from the same quad; fitVertices rewrites each one in place for its
    // own source and target sizes.
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void BreastRendererNew::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "head_vertex", "head_fragment");
}

void BreastRendererNew::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                                    double targetWidth, double targetHeight) {
    quad::fitVertices(buffer, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

void BreastRendererNew::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                       const std::shared_ptr<mtl::Texture>& source, cg::Point centre,
                                       double radius, double amount) {
    // Blocks until the previous preview's command buffer has completed and signalled.
    semaphore.wait();
    if (!firstVertexBuffer || !drawable || !source) {
        // Each return before the commit must give the count back, or the next preview would wait
        // forever.
        semaphore.signal();
        return;
    }
    auto descriptor = quad::passDescriptor(drawable->texture(), ui::Color::clear());
    const auto drawableSize = quad::fitSizeOf(*drawable);
    fitVertices(*firstVertexBuffer, static_cast<double>(source->width()),
                static_cast<double>(source->height()), drawableSize.width, drawableSize.height);
    quad::QuadPass pass{std::move(descriptor), pipelineState, firstVertexBuffer, coordBuffer,
                        indexBuffer,           source,        std::nullopt,      std::nullopt};
    auto commandBuffer =
        quad::encodeQuadPass(*context, pass,
                             {quad::Float2{static_cast<float>(centre.x), static_cast<float>(centre.y)},
                              static_cast<float>(radius), static_cast<float>(amount)});
    // Encoding failed, so no completion will ever signal; the count is given back here instead.
    if (!commandBuffer) {
        semaphore.signal();
        return;
    }
    commandBuffer->present(drawable);
    // The handler holds the renderer weakly; if the renderer is gone when the GPU finishes,
    // nothing is left to signal.
    commandBuffer->addCompletedHandler([weak = weak_from_this()](mtl::CommandBuffer&) {
        if (const auto renderer = weak.lock()) renderer->semaphore.signal();
    });
    commandBuffer->commit();
}

void BreastRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source, bool flip,
                                        cg::Point centre, double radius, double amount) {
    // This pass takes no semaphore: it refits the second vertex buffer and waits for its own work,
    // so it cannot rewrite positions that an in-flight preview is reading.
    if (!secondVertexBuffer || !target || !source) return;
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
                              static_cast<float>(radius), static_cast<float>(amount)});
    if (!commandBuffer) return;
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
