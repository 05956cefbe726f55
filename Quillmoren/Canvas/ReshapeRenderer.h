#pragma once

#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/QuadPass.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/ComputePipelineState.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/Texture.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// The mesh warp of the move brush. The source is laid over a dense grid of
// triangles (cells of 4 pixels) kept in one GPU buffer; a kernel pushes the
// vertices along the finger, and a render pass draws the warped grid, always
// sampling the source where each vertex was built. One render is in flight at
// a time. Make it with std::make_shared: completions hold it weakly.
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
    // Builds the grid for these sizes (pixels). The grid, its positions as
    // built and its buffer are rebuilt whenever the sizes differ from those
    // it was built for, or the grid is empty; the same sizes keep it, with
    // the deformation of the stroke so far.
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
    // The grid's vertices: six per cell (two triangles), cells row by row from
    // the top; the last row and column take the remainder of the size.
    static std::vector<Vertex> makeGridVertices(double sourceWidth, double sourceHeight, double targetWidth,
                                                double targetHeight, float cellSize);

    std::shared_ptr<ContextRenderer> context;
    int maxFramesInFlight = 1;
    ns::Semaphore semaphore{1};
    std::shared_ptr<mtl::Buffer> vertexBuffer;
    std::shared_ptr<mtl::ComputePipelineState> updatePipelineState;
    std::shared_ptr<mtl::ComputePipelineState> resetPipelineState;
    std::shared_ptr<mtl::RenderPipelineState> renderPipelineState;
    std::vector<quad::Float2> originalPositions;
    bool isGridConfigured = false;

private:
    void dispatchOverVertices(mtl::ComputeCommandEncoder& encoder, const mtl::ComputePipelineState& pipeline) const;

    // The sizes the grid was built for, and its box in grid units.
    double gridSizes_[4] = {0, 0, 0, 0};
    float gridBox_[4] = {0, 0, 0, 0};
};

}  // namespace quillmoren
