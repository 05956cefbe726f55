#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Renderers/QuadPass.h"
#include "platform/cg/Geometry.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/Texture.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// Draws a rectangle of a source texture over the whole of a target: the
// loupe of the brushes. The quad always fills the target; the rectangle is
// chosen by texture coordinates rewritten before every render. One render is
// in flight at a time. Make it with std::make_shared: completions hold it
// weakly.
class RegionRenderer : public std::enable_shared_from_this<RegionRenderer> {
public:
    explicit RegionRenderer(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();
    // Writes the texture coordinates of `region` (fractions of the image,
    // origin at its top-left corner, y down) for textures that hold the
    // image's top row last.
    void updateCoords(mtl::Buffer& buffer, const cg::Rect& region);
    // Renders `region` of the source into the whole target, row order kept.
    // Waits while the previous render is still running; parts of the region
    // beyond the image come out transparent. True when the render was encoded
    // and committed (it completes later); false when nothing was drawn.
    bool renderRegion(const std::shared_ptr<mtl::Texture>& target, const std::shared_ptr<mtl::Texture>& source,
                      const cg::Rect& region);

    std::shared_ptr<ContextRenderer> context;
    std::vector<quad::Float2> vertices = quad::vertices;
    std::vector<quad::Float2> coords = quad::coords;
    std::vector<std::uint16_t> indices = quad::indices;
    std::shared_ptr<mtl::Buffer> vertexBuffer;
    std::shared_ptr<mtl::Buffer> coordBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
    ns::Semaphore semaphore{1};
};

}  // namespace quillmoren
