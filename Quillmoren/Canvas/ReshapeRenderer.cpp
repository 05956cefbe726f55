/*
 * Grid warp for the move brush. configureGrid builds a triangle mesh over the source, fitted by
 * aspect into the target. It uploads the mesh to one vertex buffer and keeps the built positions
 * on the CPU. updateGrid and resetGrid encode compute kernels that rewrite that buffer in place on
 * the context's queue. renderToTexture draws the buffer's triangles sampling the source, so work
 * committed in queue order is seen by later renders. Each GPU method returns early until
 * configureGrid has run, and the semaphore lets one render run at a time.
 */
#include "Quillmoren/Canvas/ReshapeRenderer.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/Color.h"

namespace quillmoren {
namespace {

// Cell edge in pixels. A 1000×750 source gets 250 columns and 187 rows; the last row spans 744 to
// 750.
constexpr float kCellSize = 4.0f;

// Where the source box sits in the target box: fitted by aspect and centred.
struct GridFit {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

GridFit fitGrid(float width, float height, float targetWidth, float targetHeight) {
    // `s` and `t` are the source and target aspect ratios, width over height.
    const float s = width / height, t = targetWidth / targetHeight;
    // A relatively wider target keeps the full height and centres a narrowed width. Example:
    // 400×300 (s ≈ 1.333) into 1600×900 (t ≈ 1.778) gives scaleX 0.75 and offsetX (1 −
    // 0.75)·400·0.5 = 50.
    if (t >= s) return {s / t, 1.0f, (1.0f - s / t) * width * 0.5f, 0.0f};
    // A relatively taller target keeps the full width, scales the height by t/s, and centres it
    // vertically.
    return {1.0f, t / s, 0.0f, (1.0f - t / s) * height * 0.5f};
}

// Binds the uniforms of a kernel, slot by slot.
void setBytes(mtl::ComputeCommandEncoder& encoder, const qmshaders::UniformBytes& uniforms) {
    // Each slot is bound at the buffer index it names.
    uniforms.forEachSlot([&](std::size_t index, const std::byte* bytes, std::size_t length) {
        encoder.setBytes(bytes, length, index);
    });
}

}  // namespace

ReshapeRenderer::ReshapeRenderer(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeComputePipelines();
    makePipelineState();
}

void ReshapeRenderer::makeComputePipelines() {
    const auto update = context->library->makeFunction("update_grid_kernel");
    // Without the update kernel neither compute pipeline is made. updateGrid and resetGrid then
    // return before encoding.
    if (!update) return;
    updatePipelineState = context->device->makeComputePipelineState(update);
    resetPipelineState = context->device->makeComputePipelineState(context->library->makeFunction("reset_grid_kernel"));
}

void ReshapeRenderer::makePipelineState() {
    renderPipelineState = quad::makePipelineState(*context, "reshape_vertex", "reshape_fragment");
}

std::vector<ReshapeRenderer::Vertex> ReshapeRenderer::makeGridVertices(double sourceWidth, double sourceHeight,
                                                                       double targetWidth, double targetHeight,
                                                                       float cellSize) {
    const float width = static_cast<float>(sourceWidth), height = static_cast<float>(sourceHeight);
    // Also refuses NaN and sizes too small for one cell.
    if (!(width >= cellSize) || !(height >= cellSize) || !(cellSize > 0.0f)) return {};
    // Counts are truncated, so a partial cell never forms its own row or column. Its leftover is
    // absorbed by the last one.
    const auto rows = static_cast<long long>(height / cellSize);
    const auto columns = static_cast<long long>(width / cellSize);
    // Same fit as configureGrid, so every built position falls inside gridBox_.
    const GridFit fit = fitGrid(width, height, static_cast<float>(targetWidth), static_cast<float>(targetHeight));

    // Each cell has a fixed slot of six vertices. Rows can therefore be written in parallel
    // without sharing any output.
    std::vector<Vertex> vertices(static_cast<std::size_t>(rows * columns * 6));
    auto vertexAt = [&](float x, float y) {
        // Position is the source point mapped into the fitted box. The texture coordinate is the
        // source point normalised, with v running from 1 at the top edge to 0 at the bottom.
        return Vertex{{fit.offsetX + fit.scaleX * x, fit.offsetY + fit.scaleY * y}, {x / width, 1.0f - y / height}};
    };
#pragma omp parallel for schedule(static) if (rows > 64)
    for (long long i = 0; i < rows; ++i) {
        const float top = static_cast<float>(i) * cellSize;
        // The last row ends exactly at `height`, absorbing the remainder.
        const float bottom = i == rows - 1 ? height : top + cellSize;
        Vertex* out = vertices.data() + i * columns * 6;
        for (long long j = 0; j < columns; ++j) {
            const float left = static_cast<float>(j) * cellSize;
            const float right = j == columns - 1 ? width : left + cellSize;
            // Two triangles per cell, both using the top-left to bottom-right diagonal.
            const Vertex topLeft = vertexAt(left, top), bottomLeft = vertexAt(left, bottom),
                         bottomRight = vertexAt(right, bottom), topRight = vertexAt(right, top);
            *out++ = topLeft;
            *out++ = bottomLeft;
            *out++ = bottomRight;
            *out++ = topLeft;
            *out++ = bottomRight;
            *out++ = topRight;
        }
    }
    return vertices;
}

void ReshapeRenderer::configureGrid(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight) {
    const double sizes[4] = {sourceWidth, sourceHeight, targetWidth, targetHeight};
    // gridSizes_ starts at zero, so the first call with real sizes always rebuilds.
    const bool sameSizes = std::equal(sizes, sizes + 4, gridSizes_);
    // With no vertices built (a source smaller than one cell), this check fails. Every call then
    // tries again.
    if (isGridConfigured && sameSizes && !originalPositions.empty()) return;

    // A render still in flight keeps the buffer it was given: the command
    // buffer holds it until it completes.
    const auto vertices = makeGridVertices(sourceWidth, sourceHeight, targetWidth, targetHeight, kCellSize);
    vertexBuffer = context->device->makeBuffer(vertices.data(), vertices.size() * sizeof(Vertex));
    originalPositions.resize(vertices.size());
    // Only positions are kept, since these are what resetGrid hands to the reset kernel.
    for (std::size_t i = 0; i < vertices.size(); ++i) originalPositions[i] = vertices[i].position;
    std::copy(sizes, sizes + 4, gridSizes_);
    const auto w = static_cast<float>(sourceWidth), h = static_cast<float>(sourceHeight);
    const GridFit fit = fitGrid(w, h, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
    // The box is left, top, right, bottom. The 400×300 into 1600×900 example gives 50, 0, 350,
    // 300.
    gridBox_[0] = fit.offsetX;
    gridBox_[1] = fit.offsetY;
    gridBox_[2] = fit.offsetX + fit.scaleX * w;
    gridBox_[3] = fit.offsetY + fit.scaleY * h;
    isGridConfigured = true;
}

void ReshapeRenderer::dispatchOverVertices(mtl::ComputeCommandEncoder& encoder,
                                           const mtl::ComputePipelineState& pipeline) const {
    // The count comes from the buffer itself, so it always matches the buffer being dispatched
    // over.
    const std::size_t count = vertexBuffer->length() / sizeof(Vertex);
    const std::size_t width = pipeline.threadExecutionWidth();
    // Whole threadgroups: the kernels get the vertex count and skip the rest.
    encoder.dispatchThreadgroups({(count + width - 1) / width, 1, 1}, {width, 1, 1});
}

void ReshapeRenderer::updateGrid(double touchX, double touchY, double moveX, double moveY, double radius) {
    // Without a grid there is neither a buffer nor a box to move.
    if (!isGridConfigured) return;
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    if (!commandBuffer) return;
    auto encoder = commandBuffer->makeComputeCommandEncoder();
    if (!encoder) return;
    if (!updatePipelineState || !vertexBuffer) return;  // the encoder is dropped unused

    // Touch, move and radius share the units of gridBox_ and the vertex positions. The vertex
    // count lets the kernel ignore padded threads.
    const qmshaders::GridUpdateUniforms uniforms{{static_cast<float>(touchX), static_cast<float>(touchY)},
                                                 {static_cast<float>(moveX), static_cast<float>(moveY)},
                                                 static_cast<float>(radius),
                                                 static_cast<std::uint32_t>(vertexBuffer->length() / sizeof(Vertex)),
                                                 {gridBox_[0], gridBox_[1], gridBox_[2], gridBox_[3]}};
    encoder->setComputePipelineState(updatePipelineState);
    encoder->setBuffer(vertexBuffer, 0, 0);
    setBytes(*encoder, qmshaders::UniformBytes::of(uniforms));
    dispatchOverVertices(*encoder, *updatePipelineState);
    encoder->endEncoding();
    // Committed without waiting. A later render on the same queue runs after it and draws the
    // moved vertices.
    commandBuffer->commit();
}

void ReshapeRenderer::resetGrid() {
    if (!isGridConfigured) return;
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    if (!commandBuffer) return;
    auto encoder = commandBuffer->makeComputeCommandEncoder();
    if (!encoder) return;
    if (!resetPipelineState || !vertexBuffer) return;
    // A new buffer of the built positions is uploaded on each reset. Nothing is restored if it
    // cannot be made.
    auto originals = context->device->makeBuffer(originalPositions.data(),
                                                 originalPositions.size() * sizeof(quad::Float2));
    if (!originals) return;

    const qmshaders::GridResetUniforms uniforms{static_cast<std::uint32_t>(vertexBuffer->length() / sizeof(Vertex))};
    encoder->setComputePipelineState(resetPipelineState);
    encoder->setBuffer(vertexBuffer, 0, 0);
    encoder->setBuffer(originals, 0, 1);
    setBytes(*encoder, qmshaders::UniformBytes::of(uniforms));
    dispatchOverVertices(*encoder, *resetPipelineState);
    encoder->endEncoding();
    commandBuffer->commit();
}

bool ReshapeRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                      const std::shared_ptr<mtl::Texture>& source) {
    // Refusals here happen before the wait, so they never take the semaphore.
    if (!isGridConfigured || !target || !source) return false;
    // Blocks until the previous render's completion signals. The count of 1 allows one render in
    // flight.
    semaphore.wait();
    const auto pass = quad::passDescriptor(target, ui::Color::clear());
    auto commandBuffer = renderPipelineState && vertexBuffer ? context->commandQueue->makeCommandBuffer() : nullptr;
    if (!commandBuffer) {
        // No command buffer means no completion handler, so the semaphore is released here.
        semaphore.signal();
        return false;
    }
    auto encoder = commandBuffer->makeRenderCommandEncoder(pass);
    if (encoder) {
        const qmshaders::GridDrawUniforms uniforms{quad::sizeOf(*source), quad::sizeOf(*target)};
        encoder->setViewport(quad::flippedViewport(*target));
        encoder->setRenderPipelineState(renderPipelineState);
        encoder->setVertexBuffer(vertexBuffer, 0, 0);
        // Each uniform slot is bound to the vertex stage at its own index.
        qmshaders::UniformBytes::of(uniforms).forEachSlot(
            [&](std::size_t index, const std::byte* bytes, std::size_t length) {
                encoder->setVertexBytes(bytes, length, index);
            });
        encoder->setFragmentTexture(source, 0);
        // Vertex count is taken from the buffer length, the same count the kernels use.
        encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, vertexBuffer->length() / sizeof(Vertex));
        encoder->endEncoding();
    }
    // Committed even without an encoder, so the handler releases the frame.
    quad::signalWhenCompleted(*commandBuffer, weak_from_this());
    commandBuffer->commit();
    // The command buffer was committed either way. False only means the encoder could not be made
    // and nothing was drawn.
    return encoder != nullptr;
}

}  // namespace quillmoren
