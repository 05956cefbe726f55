#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/QuadRenderer.h"
#include "platform/ca/MetalLayer.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// The tall and neck tools: the image grows or shrinks in height by the amount,
// the band between two horizontal lines taking the change.
class TallRenderer {
public:
    explicit TallRenderer(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();
    // The aspect fit of a source `stretch` times as high as it is.
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight, double stretch);
    // The live preview: draws into the drawable (the image shown with its new proportions), presents it and
    // waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, double top, double bottom,
                        double amount);
    // `top` and `bottom`: the lines as fractions of the visible image's
    // height from its top edge; the shader gets 1 − each, measured from the
    // bottom. `amount`: the factor of the new height (the target is already
    // that high).
    // Returns when the GPU has finished.
    void renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, double top, double bottom,
                         double amount);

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
