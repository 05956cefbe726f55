#include "Quillmoren/Canvas/Renderers/RegionRenderer.h"

#include <cstring>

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
    const quad::Float2 values[4] = {{minX, 1.0f - minY}, {minX, 1.0f - maxY}, {maxX, 1.0f - maxY}, {maxX, 1.0f - minY}};
    if (buffer.length() < sizeof values) return;
    std::memcpy(buffer.contents(), values, sizeof values);
}

bool RegionRenderer::renderRegion(const std::shared_ptr<mtl::Texture>& target,
                                  const std::shared_ptr<mtl::Texture>& source, const cg::Rect& region) {
    if (!target || !source) return false;
    // The previous render still reads the coordinates: wait before rewriting them.
    semaphore.wait();
    if (!pipelineState || !vertexBuffer || !coordBuffer || !indexBuffer) {
        semaphore.signal();
        return false;
    }
    updateCoords(*coordBuffer, region);
    // Never fitted: the region fills the target, stretched if need be.
    const auto pass = quad::encodeQuadPass(*context, {quad::passDescriptor(target, ui::Color::clear()), pipelineState,
                                                      vertexBuffer, coordBuffer, indexBuffer, source,
                                                      quad::flippedViewport(*target), std::nullopt, {}});
    if (!pass.commandBuffer) {
        semaphore.signal();
        return false;
    }
    quad::signalWhenCompleted(*pass.commandBuffer, weak_from_this());
    pass.commandBuffer->commit();
    return pass.drawn;
}

}  // namespace quillmoren
