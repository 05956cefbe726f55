#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/QuadRenderer.h"
#include "platform/cg/Geometry.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// The grow brush: the image under the brush's ring is drawn larger about its
// centre by the strength. It has no preview of its own: the canvas shows its
// stroke texture.
class GrowRendererNew {
public:
    explicit GrowRendererNew(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight);
    // `centre` in fractions of the visible image, y from its top; `radius` a
    // fraction of its shorter side; `strength` 0 … 1. Returns when the GPU has
    // finished.
    void renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                         double radius, double strength);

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
