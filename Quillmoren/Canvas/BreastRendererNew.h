#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/QuadRenderer.h"
#include "platform/ca/MetalLayer.h"
#include "platform/cg/Geometry.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// The bulge of the head, eye and breast tools: the image under a circle grows
// or shrinks by the amount. Its preview keeps one frame on the GPU without
// waiting for it; its texture passes wait. Make it with std::make_shared: the
// preview's completion handler holds it weakly.
class BreastRendererNew : public std::enable_shared_from_this<BreastRendererNew> {
public:
    explicit BreastRendererNew(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight);
    // The live preview: draws into the drawable, aspect-fitted, presents it and
    // returns without waiting. A second preview waits until the GPU has
    // finished the first, so the quad's positions are never rewritten while
    // they are read.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, cg::Point centre, double radius,
                        double amount);
    // `centre` in fractions of the visible image, y from its top; `radius` a
    // fraction of its shorter side; `amount` 1 changes nothing. The target
    // holds the result when the call returns; rows keep their order with `flip`.
    void renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                         double radius, double amount);

    std::shared_ptr<ContextRenderer> context;
    ns::Semaphore semaphore{1};
    std::vector<quad::Float2> vertices = quad::vertices;
    std::vector<quad::Float2> coords = quad::coords;
    std::vector<std::uint16_t> indices = quad::indices;
    std::shared_ptr<mtl::Buffer> firstVertexBuffer;
    std::shared_ptr<mtl::Buffer> secondVertexBuffer;
    std::shared_ptr<mtl::Buffer> coordBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
};

}  // namespace quillmoren
