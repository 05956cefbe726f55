/*
 * Copies a rectangle of a source texture over the whole of a target. The constructor makes the
 * quad's buffers and a pipeline that writes alpha unblended. renderRegion rewrites the texture
 * coordinates to the rectangle, encodes one pass and commits without waiting. The semaphore is
 * taken before the rewrite and released by the completion handler, so at most one render reads the
 * shared coordinate buffer.
 */
#include "Quillmoren/Canvas/RegionRenderer.h"

#include <cstring>

#include "platform/ui/Color.h"

namespace quillmoren {

RegionRenderer::RegionRenderer(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void RegionRenderer::makeBuffers() {
    vertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void RegionRenderer::makePipelineState() {
    // Alpha is written as the fragment gives it, so the part of the region
    // beyond the image stays transparent.
    pipelineState = quad::makePipelineState(*context, "region_vertex", "region_fragment", false);
}

void RegionRenderer::updateCoords(mtl::Buffer& buffer, const cg::Rect& region) {
    const auto minX = static_cast<float>(region.minX()), maxX = static_cast<float>(region.maxX());
    const auto minY = static_cast<float>(region.minY()), maxY = static_cast<float>(region.maxY());
    // y is flipped for bottom-up textures: region x 0.25 … 0.75 and y 0 … 0.5 give (0.25, 1),
    // (0.25, 0.5), (0.75, 0.5), (0.75, 1), so minY lands on the quad's top.
    const quad::Float2 values[4] = {{minX, 1.0f - minY}, {minX, 1.0f - maxY}, {maxX, 1.0f - maxY}, {maxX, 1.0f - minY}};
    // A buffer shorter than the four pairs is left as it was.
    if (buffer.length() < sizeof values) return;
    std::memcpy(buffer.contents(), values, sizeof values);
}

void RegionRenderer::renderRegion(const std::shared_ptr<mtl::Texture>& target,
                                  const std::shared_ptr<mtl::Texture>& source, const cg::Rect& region) {
    if (!target || !source) return;
    // The previous render still reads the coordinates: wait before rewriting them.
    semaphore.wait();
    if (!pipelineState || !vertexBuffer || !coordBuffer || !indexBuffer) {
        // Each early return releases the semaphore, or the next call would wait forever.
        semaphore.signal();
        return;
    }
    updateCoords(*coordBuffer, region);
    const auto pass = quad::passDescriptor(target, ui::Color::clear());
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    if (!commandBuffer) {
        semaphore.signal();
        return;
    }
    if (auto encoder = commandBuffer->makeRenderCommandEncoder(pass)) {
        // Never fitted: the region fills the target, stretched if need be.
        encoder->setViewport(quad::flippedViewport(*target));
        encoder->setRenderPipelineState(pipelineState);
        encoder->setVertexBuffer(vertexBuffer, 0, 0);
        encoder->setVertexBuffer(coordBuffer, 0, 1);
        encoder->setFragmentSamplerState(context->samplerState, 0);
        encoder->setFragmentTexture(source, 0);
        encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), mtl::IndexType::uint16,
                                       indexBuffer, 0);
        encoder->endEncoding();
    }
    // The handler holds the renderer weakly, so a renderer destroyed before the GPU finishes is
    // not touched.
    commandBuffer->addCompletedHandler([weak = weak_from_this()](mtl::CommandBuffer&) {
        if (auto self = weak.lock()) self->semaphore.signal();
    });
    commandBuffer->commit();
}

}  // namespace quillmoren
