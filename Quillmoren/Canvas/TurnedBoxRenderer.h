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

// A quad renderer whose effect lives in a turned box (centre, size, rotation,
// amount, curve, zoom). The nose, waist and hips tools share every step and
// differ only in their shader functions.
class TurnedBoxRenderer {
public:
    TurnedBoxRenderer(std::shared_ptr<ContextRenderer> context, const char* vertexFunctionName,
                      const char* fragmentFunctionName);

    void makeBuffers();
    void makePipelineState();
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight);
    // The live preview: draws into the drawable (the same values as a texture pass), presents it and
    // waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, cg::Point centre, cg::Size size,
                        double rotation, double amount, double curve, double zoom);
    // `centre` (y from the top) and `size` in fractions of the visible image;
    // `rotation` in radians, clockwise on screen; `amount` 0 … 1; `curve`
    // the control's curve offset; `zoom` the canvas's zoom scale. Returns when
    // the GPU has finished.
    void renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                         cg::Size size, double rotation, double amount, double curve, double zoom);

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

private:
    const char* vertexFunctionName_;
    const char* fragmentFunctionName_;
};

}  // namespace quillmoren
