/*
 * Builds and warps the move brush's mesh and draws it. configureGrid fits a grid of 4-pixel cells
 * over the source, writes its vertices and its triangle-strip indices straight into GPU buffers,
 * and resets the shared changes record. updateGrid and resetGrid move vertices with compute
 * kernels. Around each step of updateGrid, the reach kernel records the cells the step can touch.
 * renderToTexture then uses encodeStripeChoice to let kernels pick, per stripe, what to redraw,
 * and encodeDraw issues either one strip over every cell or the rectangles plus indirect
 * per-stripe draws. The semaphore, released by the completion handler, keeps one render in flight.
 */
#include "Quillmoren/Canvas/Renderers/ReshapeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "Quillmoren/Resources/Shaders/GridLayout.h"
#include "platform/ui/Color.h"

namespace quillmoren {
namespace {

// Side of a grid cell in source pixels, used both to build the grid and to size a cell in the box
// when the redraw kernel is set up.
constexpr float kCellSize = 4.0f;

// Where the source box sits in the target box: fitted by aspect and centred.
struct GridFit {
    // Scales apply to the source's width and height, and offsets are in source pixels, so the box
    // lives in the source's units.
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

// Shrinks the axis along which the target is relatively narrower and centres it. Source 1000×1000
// into target 2000×1000 gives s = 1 and t = 2, so scaleX = 0.5 and offsetX = 250. Into target
// 1000×2000 it gives scaleY = 0.5 and offsetY = 250.
GridFit fitGrid(float width, float height, float targetWidth, float targetHeight) {
    const float s = width / height, t = targetWidth / targetHeight;
    // Equal aspects take this branch with scales of 1 and zero offsets, a box that is exactly the
    // source.
    if (t >= s) return {s / t, 1.0f, (1.0f - s / t) * width * 0.5f, 0.0f};
    return {1.0f, t / s, 0.0f, (1.0f - t / s) * height * 0.5f};
}

using qmshaders::float4;

// The grid's box: min x, min y, max x, max y.
float4 boxOf(const GridFit& fit, float width, float height) {
    // For 1000×1000 fitted into 2000×1000 this is {250, 0, 750, 1000}.
    return {fit.offsetX, fit.offsetY, fit.offsetX + fit.scaleX * width, fit.offsetY + fit.scaleY * height};
}

// The grid of cells of `cell` pixels over a source of width × height pixels,
// fitted into the target's proportions.
qmshaders::GridGeometry geometryOf(float width, float height, float targetWidth, float targetHeight, float cell) {
    // Columns and rows truncate: a 1003-pixel width with 4-pixel cells gives 250 columns, the
    // remaining 3 pixels going to the last column of cells.
    const GridFit fit = fitGrid(width, height, targetWidth, targetHeight);
    return {{fit.scaleX, fit.scaleY},
            {fit.offsetX, fit.offsetY},
            {width, height},
            cell,
            static_cast<std::uint32_t>(width / cell),
            static_cast<std::uint32_t>(height / cell)};
}

// The state the changes buffer is reset to whenever the grid is rebuilt; no change has been
// recorded yet.
constexpr qmshaders::GridChanges kEmpty{qmshaders::GridChanges::kEmptyMin, qmshaders::GridChanges::kEmptyMin,
                                        qmshaders::GridChanges::kEmptyMax, qmshaders::GridChanges::kEmptyMax, 0};

// Binds the uniforms of a kernel, slot by slot.
void setBytes(mtl::ComputeCommandEncoder& encoder, const qmshaders::UniformBytes& uniforms) {
    // Each slot of the uniforms goes to the compute buffer index the slot names, so callers need
    // not know how the uniforms are split.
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
    // Without the update kernel no compute pipeline is made at all, and updateGrid and resetGrid
    // then return before encoding anything.
    const auto update = context->library->makeFunction("update_grid_kernel");
    if (!update) return;
    updatePipelineState = context->device->makeComputePipelineState(update);
    resetPipelineState = context->device->makeComputePipelineState(context->library->makeFunction("reset_grid_kernel"));
    reachPipelineState = context->device->makeComputePipelineState(context->library->makeFunction("grid_reach_kernel"));
    redrawPipelineState_ =
        context->device->makeComputePipelineState(context->library->makeFunction("grid_redraw_kernel"));
    movedPipelineState_ =
        context->device->makeComputePipelineState(context->library->makeFunction("grid_moved_kernel"));
}

void ReshapeRenderer::makePipelineState() {
    // No blending: the fragment function gives each pixel its colour over
    // transparent black itself, and the grid draws every pixel of its box once.
    mtl::RenderPipelineDescriptor descriptor;
    // The render pipeline takes the context's sample count and pixel format, so targets must match
    // both.
    descriptor.sampleCount = context->sampleCount;
    descriptor.colorAttachments[0].pixelFormat = context->pixelFormat;
    descriptor.vertexFunction = context->library->makeFunction("reshape_vertex");
    descriptor.fragmentFunction = context->library->makeFunction("reshape_fragment");
    renderPipelineState = context->device->makeRenderPipelineState(descriptor);
}

std::optional<qmshaders::GridGeometry> ReshapeRenderer::gridGeometry(double sourceWidth, double sourceHeight,
                                                                     double targetWidth, double targetHeight,
                                                                     float cellSize) {
    // The grid is built in single precision; the sizes are narrowed here once for every later
    // computation.
    const float width = static_cast<float>(sourceWidth), height = static_cast<float>(sourceHeight);
    // Also refuses NaN and sizes too small for one cell.
    if (!(width >= cellSize) || !(height >= cellSize) || !(cellSize > 0.0f)) return std::nullopt;
    return geometryOf(width, height, static_cast<float>(targetWidth), static_cast<float>(targetHeight), cellSize);
}

void ReshapeRenderer::writeGridVertices(const qmshaders::GridGeometry& geometry, Vertex* vertices) {
    // The vertex count comes from the shared grid layout, the same count the GPU kernels use, so
    // the indexing matches theirs.
    const auto count = static_cast<long long>(qmshaders::grid::vertexCount(geometry.columns, geometry.rows));
#pragma omp parallel for schedule(static) if (count > 65536)
    // Each vertex depends only on its index, so the loop parallelises freely; below 65536 vertices
    // it stays on one thread.
    for (long long i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        const auto corner = qmshaders::grid::cornerOf(geometry.columns, geometry.rows, index);
        // cornerOf gives a column within a stripe; the stripe's first global column is added to
        // sample the texture at the right place.
        const std::uint32_t column = corner.stripe * qmshaders::grid::kStripeCells + corner.column;
        vertices[index] = {qmshaders::builtPosition(geometry, index),
                           qmshaders::grid::builtTexCoord(geometry, column, corner.row)};
    }
}

std::vector<ReshapeRenderer::Vertex> ReshapeRenderer::makeGridVertices(double sourceWidth, double sourceHeight,
                                                                       double targetWidth, double targetHeight,
                                                                       float cellSize) {
    const auto geometry = gridGeometry(sourceWidth, sourceHeight, targetWidth, targetHeight, cellSize);
    if (!geometry) return {};
    std::vector<Vertex> vertices(qmshaders::grid::vertexCount(geometry->columns, geometry->rows));
    writeGridVertices(*geometry, vertices.data());
    return vertices;
}

void ReshapeRenderer::writeGridIndices(std::uint32_t columns, std::uint32_t rows, std::uint32_t* indices) {
    namespace grid = qmshaders::grid;
    // An empty grid writes nothing, which also keeps the stripe arithmetic below from running on
    // zero sizes.
    if (columns == 0 || rows == 0) return;
    const std::uint32_t stripes = grid::stripeCount(columns);
    // Each stripe's rows start at a place of their own: the stripes fill in
    // parallel.
#pragma omp parallel for schedule(static) if (stripes > 4)
    for (std::uint32_t s = 0; s < stripes; ++s) {
        // stripeStart gives where stripe s begins in the index list, so threads write disjoint
        // ranges.
        std::uint32_t* out = indices + grid::stripeStart(rows, s);
        // Width in cells; the inner loop visits width + 1 corner columns.
        const std::uint32_t width = grid::stripeWidth(columns, s);
        auto vertex = [&](std::uint32_t stripe, std::uint32_t row, std::uint32_t column) {
            return grid::vertexIndex(columns, rows, stripe, row, column);
        };
        for (std::uint32_t r = 0; r < rows; ++r) {
            // Bottom, top, bottom, top: cell j is (bottom-left, top-left,
            // bottom-right) and (top-left, bottom-right, top-right).
            for (std::uint32_t j = 0; j <= width; ++j) {
                *out++ = vertex(s, r + 1, j);
                *out++ = vertex(s, r, j);
            }
            // Joined to the next row's first corner, or the next stripe's.
            const bool lastRow = r + 1 == rows;
            // Every other row emits 2 × (width + 1) corner indices plus two join indices. With
            // width 3 that is 8 + 2 = 10; the very last row has no join.
            if (lastRow && s + 1 == stripes) break;
            *out++ = vertex(s, r, width);
            *out++ = lastRow ? vertex(s + 1, 1, 0) : vertex(s, r + 2, 0);
        }
    }
}

std::vector<std::uint32_t> ReshapeRenderer::makeGridIndices(std::uint32_t columns, std::uint32_t rows) {
    // The list is sized by indexCount, and writeGridIndices fills exactly that many for a
    // non-empty grid.
    std::vector<std::uint32_t> indices(qmshaders::grid::indexCount(columns, rows));
    writeGridIndices(columns, rows, indices.data());
    return indices;
}

void ReshapeRenderer::configureGrid(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight) {
    const double sizes[4] = {sourceWidth, sourceHeight, targetWidth, targetHeight};
    // Exact comparison of the four sizes with those of the last build.
    const bool sameSizes = std::equal(sizes, sizes + 4, gridSizes_);
    // The same sizes keep the deformed grid. A failed buffer allocation leaves vertexBuffer null,
    // so the next call rebuilds.
    if (isGridConfigured && sameSizes && vertexBuffer) return;

    // A render or a step still in flight keeps the buffers it was given: the
    // command buffer holds them until it completes. The grid is written
    // straight into its new buffers: at 16 megapixels they hold some 40 MB,
    // which a copy through lists of its own would map twice.
    namespace grid = qmshaders::grid;
    const auto w = static_cast<float>(sourceWidth), h = static_cast<float>(sourceHeight);
    // Sizes too small for one cell leave a default geometry with zero columns and rows, and the
    // buffers below are sized from that.
    const auto built = gridGeometry(sourceWidth, sourceHeight, targetWidth, targetHeight, kCellSize);
    geometry_ = built.value_or(qmshaders::GridGeometry{});
    gridColumns_ = geometry_.columns;
    gridRows_ = geometry_.rows;
    // Replacing the shared pointers is enough: the old buffers live on while a committed command
    // buffer still holds them.
    vertexBuffer = context->device->makeBuffer(grid::vertexCount(gridColumns_, gridRows_) * sizeof(Vertex));
    if (vertexBuffer) writeGridVertices(geometry_, static_cast<Vertex*>(vertexBuffer->contents()));
    indexBuffer = context->device->makeBuffer(grid::indexCount(gridColumns_, gridRows_) * sizeof(std::uint32_t));
    if (indexBuffer) writeGridIndices(gridColumns_, gridRows_, static_cast<std::uint32_t*>(indexBuffer->contents()));
    const std::size_t stripes = grid::stripeCount(gridColumns_), rectangles = grid::rectangleCount(gridColumns_);
    // Per stripe, one set of indirect draw arguments, then four corners per rectangle that the
    // kernels write. At least one byte is requested so a zero-size grid still asks for a buffer.
    stripeDraws_ = context->device->makeBuffer(std::max<std::size_t>(
        stripes * sizeof(mtl::DrawIndexedPrimitivesIndirectArguments) + rectangles * 4 * sizeof(Vertex), 1));
    std::vector<std::uint32_t> rectangleIndices;
    for (std::uint32_t r = 0; r < rectangles; ++r) {
        // Repeating the previous rectangle's last corner and this one's first makes degenerate
        // triangles. Two rectangles give 0,1,2,3,3,4,4,5,6,7.
        if (r > 0) rectangleIndices.insert(rectangleIndices.end(), {4 * r - 1, 4 * r});  // a join, of no area
        rectangleIndices.insert(rectangleIndices.end(), {4 * r, 4 * r + 1, 4 * r + 2, 4 * r + 3});
    }
    // Four bytes per uint32 index; with no rectangles the buffer is left absent, and renders fall
    // back to Draw::whole.
    rectangleIndices_ = rectangleIndices.empty() ? nullptr
                                                 : context->device->makeBuffer(rectangleIndices.data(),
                                                                               rectangleIndices.size() * 4);
    // The sizes are stored even when the geometry failed, so the same sizes skip a rebuild only
    // while a vertex buffer exists.
    std::copy(sizes, sizes + 4, gridSizes_);
    // The same fit as in the geometry, kept as a box for the update and redraw uniforms and for
    // the fill test in encodeDraw.
    const float4 box = boxOf(fitGrid(w, h, static_cast<float>(targetWidth), static_cast<float>(targetHeight)), w, h);
    gridBox_[0] = box.x;
    gridBox_[1] = box.y;
    gridBox_[2] = box.z;
    gridBox_[3] = box.w;
    // A fresh changes record, not a rewrite of the old one, because a command buffer still in
    // flight may be using the old one.
    changesBuffer_ = context->device->makeBuffer(&kEmpty, sizeof kEmpty);
    // The new grid has never been drawn, so the next render must draw every cell.
    wholeRedraw_ = true;
    isGridConfigured = true;
}

void ReshapeRenderer::dispatchOverVertices(mtl::ComputeCommandEncoder& encoder,
                                           const mtl::ComputePipelineState& pipeline) const {
    // The count is taken from the buffer length, so it follows the buffer actually bound.
    const std::size_t count = vertexBuffer->length() / sizeof(Vertex);
    const std::size_t width = pipeline.threadExecutionWidth();
    // Whole threadgroups: the kernels get the vertex count and skip the rest.
    encoder.dispatchThreadgroups({(count + width - 1) / width, 1, 1}, {width, 1, 1});
}

void ReshapeRenderer::recordReach(mtl::ComputeCommandEncoder& encoder, double touchX, double touchY, double moveX,
                                  double moveY, double radius, float margin) const {
    // Bounding box of the step's path, grown by radius plus margin. Touch (10, 20), move (30, 5),
    // radius 8, margin 1 gives r = 9 and {1, −4, 39, 29}.
    const float r = static_cast<float>(radius) + margin;
    const qmshaders::GridReachUniforms reach{
        {static_cast<float>(std::min(touchX, moveX)) - r, static_cast<float>(std::min(touchY, moveY)) - r,
         static_cast<float>(std::max(touchX, moveX)) + r, static_cast<float>(std::max(touchY, moveY)) + r},
        geometry_};
    encoder.setComputePipelineState(reachPipelineState);
    encoder.setBuffer(vertexBuffer, 0, 0);
    encoder.setBuffer(changesBuffer_, 0, 1);
    setBytes(encoder, qmshaders::UniformBytes::of(reach));
    dispatchOverVertices(encoder, *reachPipelineState);
}

void ReshapeRenderer::updateGrid(double touchX, double touchY, double moveX, double moveY, double radius) {
    if (!isGridConfigured) return;
    // No semaphore wait here: the step is committed on the shared queue after the work committed
    // before it.
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    if (!commandBuffer) return;
    auto encoder = commandBuffer->makeComputeCommandEncoder();
    if (!encoder) return;
    // Returning here drops the encoder and command buffer without committing, so the grid stays as
    // it was.
    if (!updatePipelineState || !vertexBuffer || !changesBuffer_) return;  // the encoder is dropped unused

    const qmshaders::GridUpdateUniforms uniforms{{static_cast<float>(touchX), static_cast<float>(touchY)},
                                                 {static_cast<float>(moveX), static_cast<float>(moveY)},
                                                 static_cast<float>(radius),
                                                 static_cast<std::uint32_t>(vertexBuffer->length() / sizeof(Vertex)),
                                                 {gridBox_[0], gridBox_[1], gridBox_[2], gridBox_[3]},
                                                 geometry_};
    // The cells the step can move: around every vertex within a radius of its
    // path, before the step and after it (when it has moved at most the
    // path's length).
    const double length = std::hypot(moveX - touchX, moveY - touchY);
    // A NaN or infinite radius or path length would give a useless reach box, so the step then
    // goes unrecorded.
    const bool recorded = reachPipelineState && redrawPipelineState_ && std::isfinite(radius) && std::isfinite(length);
    // The first pass records the cells around the vertices before they move, so their old
    // positions get redrawn.
    if (recorded) recordReach(*encoder, touchX, touchY, moveX, moveY, radius, 1.0f);
    encoder->setComputePipelineState(updatePipelineState);
    encoder->setBuffer(vertexBuffer, 0, 0);
    encoder->setBuffer(changesBuffer_, 0, 1);
    setBytes(*encoder, qmshaders::UniformBytes::of(uniforms));
    dispatchOverVertices(*encoder, *updatePipelineState);
    // The second pass runs after the update, with the margin grown by the step's length, so the
    // cells the vertices moved into are recorded.
    if (recorded) recordReach(*encoder, touchX, touchY, moveX, moveY, radius, 1.0f + static_cast<float>(length));
    encoder->endEncoding();
    commandBuffer->commit();
    // Without a record of which cells changed, a partial redraw could miss some, so the next
    // render draws everything.
    if (!recorded) wholeRedraw_ = true;
}

void ReshapeRenderer::resetGrid() {
    if (!isGridConfigured) return;
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    if (!commandBuffer) return;
    auto encoder = commandBuffer->makeComputeCommandEncoder();
    if (!encoder) return;
    if (!resetPipelineState || !vertexBuffer || !changesBuffer_) return;

    // Every vertex goes back: the next render draws everything.
    wholeRedraw_ = true;
    const qmshaders::GridResetUniforms uniforms{static_cast<std::uint32_t>(vertexBuffer->length() / sizeof(Vertex)),
                                                geometry_};
    encoder->setComputePipelineState(resetPipelineState);
    encoder->setBuffer(vertexBuffer, 0, 0);
    encoder->setBuffer(changesBuffer_, 0, 1);
    setBytes(*encoder, qmshaders::UniformBytes::of(uniforms));
    dispatchOverVertices(*encoder, *resetPipelineState);
    encoder->endEncoding();
    commandBuffer->commit();
}

bool ReshapeRenderer::encodeStripeChoice(mtl::CommandBuffer& commandBuffer, Draw draw) const {
    if (!redrawPipelineState_ || !changesBuffer_ || !stripeDraws_) return false;
    auto compute = commandBuffer.makeComputeCommandEncoder();
    if (!compute) return false;
    // A cell's size in the box's units. A 1000-pixel source with a 500-wide box gives cellWidth =
    // 4 × 500 / 1000 = 2.
    const float cellWidth = kCellSize * (gridBox_[2] - gridBox_[0]) / static_cast<float>(gridSizes_[0]);
    const float cellHeight = kCellSize * (gridBox_[3] - gridBox_[1]) / static_cast<float>(gridSizes_[1]);
    const std::uint32_t stripes = qmshaders::grid::stripeCount(gridColumns_);
    auto redraw = [&](bool forget) {
        const qmshaders::GridRedrawUniforms uniforms{{gridBox_[0], gridBox_[1], gridBox_[2], gridBox_[3]},
                                                     {cellWidth, cellHeight},
                                                     forget ? 1u : 0u,
                                                     geometry_};
        compute->setComputePipelineState(redrawPipelineState_);
        compute->setBuffer(changesBuffer_, 0, 0);
        compute->setBuffer(stripeDraws_, 0, 1);
        compute->setBuffer(vertexBuffer, 0, 2);
        setBytes(*compute, qmshaders::UniformBytes::of(uniforms));
        // Choosing means one thread per stripe; forgetting means one thread that clears the
        // changes.
        compute->dispatchThreads({forget ? 1u : stripes, 1, 1}, {1, 1, 1});
    };
    // Only a partial redraw picks the stripes from what changed since the last render.
    if (draw == Draw::changed) redraw(false);
    // Called only when movedPipelineState_ exists: renderToTexture picks builtAndMoved only then.
    // Each stripe's moved rows and its unmoved rectangles are chosen over the whole grid.
    if (draw == Draw::builtAndMoved) {
        const qmshaders::GridResetUniforms grid{static_cast<std::uint32_t>(vertexBuffer->length() / sizeof(Vertex)),
                                                geometry_};
        compute->setComputePipelineState(movedPipelineState_);
        compute->setBuffer(vertexBuffer, 0, 0);
        compute->setBuffer(stripeDraws_, 0, 1);
        setBytes(*compute, qmshaders::UniformBytes::of(grid));
        compute->dispatchThreads({stripes, 1, 1}, {1, 1, 1});
    }
    // What changed is drawn now.
    redraw(true);
    compute->endEncoding();
    return true;
}

void ReshapeRenderer::encodeDraw(mtl::CommandBuffer& commandBuffer, const std::shared_ptr<mtl::Texture>& target,
                                 const std::shared_ptr<mtl::Texture>& source, Draw draw, bool& drawn) const {
    namespace grid = qmshaders::grid;
    auto pass = quad::passDescriptor(target, ui::Color::clear());
    // The grid draws every pixel of its box: only the bands beside a box
    // narrower than the target need the clear, and a redraw builds on the
    // target as it is.
    const bool boxFillsTarget = gridBox_[0] == 0.0f && gridBox_[1] == 0.0f &&
                                gridBox_[2] == static_cast<float>(gridSizes_[0]) &&
                                gridBox_[3] == static_cast<float>(gridSizes_[1]);
    // A partial redraw draws over the last render's pixels, so they must be loaded, not cleared.
    if (draw == Draw::changed) {
        pass.colorAttachments[0].loadAction = mtl::LoadAction::load;
    } else if (boxFillsTarget) {
        // When the box covers the whole target, every pixel is drawn, so the old contents need not
        // be loaded. Example: source 1000×1000 into a 500×500 target gives the box {0, 0, 1000,
        // 1000}.
        pass.colorAttachments[0].loadAction = mtl::LoadAction::dontCare;
    }
    auto encoder = commandBuffer.makeRenderCommandEncoder(pass);
    drawn = encoder != nullptr;
    if (!encoder) return;
    // The vertex function gets both sizes in pixels to map box positions into the target.
    const qmshaders::GridDrawUniforms uniforms{quad::sizeOf(*source), quad::sizeOf(*target)};
    encoder->setViewport(quad::flippedViewport(*target));
    encoder->setRenderPipelineState(renderPipelineState);
    encoder->setVertexBuffer(vertexBuffer, 0, 0);
    qmshaders::UniformBytes::of(uniforms).forEachSlot([&](std::size_t index, const std::byte* bytes, std::size_t length) {
        encoder->setVertexBytes(bytes, length, index);
    });
    encoder->setFragmentTexture(source, 0);
    if (draw == Draw::whole) {
        encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangleStrip, grid::indexCount(gridColumns_, gridRows_),
                                       mtl::IndexType::uint32, indexBuffer, 0);
    } else {
        // Without the rectangle indices only the indirect stripe draws run.
        if (rectangleIndices_) {
            // The same corners, coordinates and cut as the grid's cells: the
            // pixels of unmoved cells come out as the cells would draw them.
            encoder->setVertexBuffer(stripeDraws_, grid::stripeCount(gridColumns_) *
                                                       sizeof(mtl::DrawIndexedPrimitivesIndirectArguments),
                                     0);
            // The rectangles' corners are those the kernels wrote after the indirect arguments,
            // which is why the vertex buffer was rebound at that offset.
            encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangleStrip, grid::rectangleIndexCount(gridColumns_),
                                           mtl::IndexType::uint32, rectangleIndices_, 0);
            // The stripe draws index the grid's own vertices, so the grid buffer is bound again.
            encoder->setVertexBuffer(vertexBuffer, 0, 0);
        }
        // Each stripe draws what the kernel chose for it (or nothing).
        for (std::uint32_t s = 0; s < grid::stripeCount(gridColumns_); ++s) {
            // Each stripe's indirect arguments sit at s times their size in stripeDraws_, where
            // the redraw or moved kernel wrote them.
            encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangleStrip, mtl::IndexType::uint32, indexBuffer, 0,
                                           stripeDraws_, s * sizeof(mtl::DrawIndexedPrimitivesIndirectArguments));
        }
    }
    encoder->endEncoding();
}

bool ReshapeRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                      const std::shared_ptr<mtl::Texture>& source) {
    // Without a grid there is nothing to draw; these returns happen before the wait, so the
    // semaphore stays free.
    if (!isGridConfigured || !target || !source) return false;
    // Released by the completion handler of the committed buffer, or on the early return below.
    semaphore.wait();
    auto commandBuffer = renderPipelineState && vertexBuffer && indexBuffer ? context->commandQueue->makeCommandBuffer()
                                                                             : nullptr;
    if (!commandBuffer) {
        semaphore.signal();
        return false;
    }
    // Building on the last render needs its target as it left it (the same
    // texture, written by nothing else since), the same source, and the
    // changes since recorded.
    const std::uint64_t targetWrites = target->writeCount(), sourceWrites = source->writeCount();
    // Matching by pointer alone is not enough: a write by anything else since the last render
    // changes the count.
    const bool sameTarget = lastRender_.target.lock().get() == target.get() && targetWrites == lastRender_.targetWrites;
    const bool sameSource = lastRender_.source.lock().get() == source.get() && sourceWrites == lastRender_.sourceWrites;
    const bool whole = wholeRedraw_ || !sameTarget || !sameSource;
    // The kernels choose what the render draws of each stripe, and forget the
    // changes.
    Draw draw = whole ? (movedPipelineState_ && rectangleIndices_ ? Draw::builtAndMoved : Draw::whole) : Draw::changed;
    if (!encodeStripeChoice(*commandBuffer, draw)) draw = Draw::whole;
    bool drawn = false;
    encodeDraw(*commandBuffer, target, source, draw, drawn);
    // targetWrites + 1 counts this render's own write, so only a write by something else makes the
    // next render's count differ.
    lastRender_ = drawn ? LastRender{target, source, targetWrites + 1, sourceWrites} : LastRender{};
    // A pass that got no encoder drew nothing, so the next render must draw everything.
    wholeRedraw_ = !drawn;
    // Committed even without an encoder, so the handler releases the frame.
    quad::signalWhenCompleted(*commandBuffer, weak_from_this());
    commandBuffer->commit();
    return drawn;
}

}  // namespace quillmoren
