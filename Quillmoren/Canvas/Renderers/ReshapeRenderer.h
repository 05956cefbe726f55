#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Renderers/QuadPass.h"
#include "Quillmoren/Resources/Shaders/Uniforms.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/CommandBuffer.h"
#include "platform/mtl/ComputePipelineState.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/Texture.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// The mesh warp of the move brush. The source is laid over a dense grid of
// cells of 4 pixels, each two triangles, whose vertices (shared by the cells
// around them) are kept in one GPU buffer; a kernel pushes the vertices along
// the finger, and a render pass draws the warped grid, always sampling the
// source where each vertex was built. A render into the target of the last
// render, unchanged since, redraws only the rows of cells that now reach into
// the box that the brush steps since moved: the same bytes as a full render.
// Either draws, in each stripe, the rows of cells still as built above and
// below those that moved as two rectangles, and the moved rows cell by cell.
// One render is in flight at a time.
// Make it with std::make_shared: completions hold it weakly.
class ReshapeRenderer : public std::enable_shared_from_this<ReshapeRenderer> {
public:
    // One grid vertex, 16 bytes: where it is drawn (pixels of the grid's box,
    // y down from the top edge) and where the source is sampled.
    struct Vertex {
        quad::Float2 position;
        quad::Float2 texCoord;
    };

    explicit ReshapeRenderer(std::shared_ptr<ContextRenderer> context);

    void makeComputePipelines();
    void makePipelineState();
    // Builds the grid for these sizes (pixels). The grid and its buffer are
    // rebuilt whenever the sizes differ from those it was built for, or the
    // grid is empty; the same sizes keep it, with the deformation of the
    // stroke so far.
    void configureGrid(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight);
    // Puts every vertex back where it was built (on the GPU, after the work
    // committed before).
    void resetGrid();
    // Draws the warped grid from the source into the target, keeping the row
    // order. Waits while the previous render is still running. True when the
    // render was encoded and committed (it completes later); false when
    // nothing was drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target, const std::shared_ptr<mtl::Texture>& source);
    // Moves the content under the brush (touch point, radius) to the move
    // point; pixels of the grid's box, y down.
    void updateGrid(double touchX, double touchY, double moveX, double moveY, double radius);

    // The grid of cells of `cellSize` over the source, fitted into the
    // target's proportions; none for sizes too small for one cell (or not
    // numbers).
    static std::optional<qmshaders::GridGeometry> gridGeometry(double sourceWidth, double sourceHeight,
                                                               double targetWidth, double targetHeight,
                                                               float cellSize);
    // Writes the grid's vertices as built, vertexCount of them.
    static void writeGridVertices(const qmshaders::GridGeometry& geometry, Vertex* vertices);
    // Writes the strip over the cells, indexCount indices.
    static void writeGridIndices(std::uint32_t columns, std::uint32_t rows, std::uint32_t* indices);
    // The grid's vertices: (columns + 1) × (rows + 1) corners of cells of
    // `cellSize`, row by row from the top; the last row and column of cells
    // take the remainder of the size.
    static std::vector<Vertex> makeGridVertices(double sourceWidth, double sourceHeight, double targetWidth,
                                                double targetHeight, float cellSize);
    // The triangle strip over a grid of `columns` × `rows` cells: each row of
    // cells from its bottom-left corner, every cell cut from its top-left to
    // its bottom-right corner, rows joined by triangles of no area.
    static std::vector<std::uint32_t> makeGridIndices(std::uint32_t columns, std::uint32_t rows);

    std::shared_ptr<ContextRenderer> context;
    int maxFramesInFlight = 1;
    ns::Semaphore semaphore{1};
    std::shared_ptr<mtl::Buffer> vertexBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
    std::shared_ptr<mtl::ComputePipelineState> updatePipelineState;
    std::shared_ptr<mtl::ComputePipelineState> reachPipelineState;
    std::shared_ptr<mtl::ComputePipelineState> resetPipelineState;
    std::shared_ptr<mtl::RenderPipelineState> renderPipelineState;
    bool isGridConfigured = false;

private:
    // Where the last render drew, to tell whether the next may redraw only
    // what changed.
    struct LastRender {
        std::weak_ptr<mtl::Texture> target, source;
        std::uint64_t targetWrites = 0, sourceWrites = 0;
    };

    void dispatchOverVertices(mtl::ComputeCommandEncoder& encoder, const mtl::ComputePipelineState& pipeline) const;
    // Records the cells a brush step can move (around the vertices within
    // `margin` beyond the brush's reach), into the changes buffer.
    void recordReach(mtl::ComputeCommandEncoder& encoder, double touchX, double touchY, double moveX, double moveY,
                     double radius, float margin) const;
    // How a render draws the grid.
    enum class Draw {
        whole,          // every cell
        builtAndMoved,  // the stripes' rows as built as rectangles, then their moved rows
        changed,        // the stripes' rows that reach into what changed since the last render,
                        // those as built as rectangles
    };
    // Chooses on the GPU what `draw` draws of each stripe (and forgets the
    // changes); false when it cannot, and the render draws every cell.
    bool encodeStripeChoice(mtl::CommandBuffer& commandBuffer, Draw draw) const;
    // Encodes the pass that draws the grid.
    void encodeDraw(mtl::CommandBuffer& commandBuffer, const std::shared_ptr<mtl::Texture>& target,
                    const std::shared_ptr<mtl::Texture>& source, Draw draw, bool& drawn) const;

    // The sizes the grid was built for, and its box in grid units.
    double gridSizes_[4] = {0, 0, 0, 0};
    float gridBox_[4] = {0, 0, 0, 0};
    qmshaders::GridGeometry geometry_{};
    std::uint32_t gridColumns_ = 0, gridRows_ = 0;  // cells
    // The kernels' GridChanges, and the indirect draws of a partial redraw
    // followed by the rectangles of cells as built (GridLayout.h).
    std::shared_ptr<mtl::Buffer> changesBuffer_;
    std::shared_ptr<mtl::Buffer> stripeDraws_;
    std::shared_ptr<mtl::ComputePipelineState> redrawPipelineState_;
    std::shared_ptr<mtl::ComputePipelineState> movedPipelineState_;
    // The strip over the rectangles.
    std::shared_ptr<mtl::Buffer> rectangleIndices_;
    LastRender lastRender_;
    // The next render draws everything: the grid is new or was reset, or a
    // step went unrecorded.
    bool wholeRedraw_ = true;
};

}  // namespace quillmoren
