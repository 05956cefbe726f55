#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/QuadRenderer.h"
#include "platform/ca/MetalLayer.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/Texture.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// The five colour adjustments, always together and in this order. The
// resting values change nothing.
struct AdjustValues {
    double brightness = 1.0;  // 0.9 ... 1.1
    double contrast = 1.0;    // 0.5 ... 1.5
    double saturation = 1.0;  // 0.0 ... 2.0
    double shadows = 0.0;     // −0.5 ... 0.5
    double highlights = 0.0;  // −0.5 ... 0.5
};

// Applies brightness, contrast, saturation, shadows and highlights in one
// quad pass, as a live preview or into a texture.
class AdjustRendererNew {
public:
    explicit AdjustRendererNew(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight);
    // Draws the adjusted source into the drawable, fitted by aspect over
    // transparent bands, presents it and waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable, const std::shared_ptr<mtl::Texture>& source,
                        const AdjustValues& values);
    // Renders the adjusted source into the target, fitted by aspect over
    // opaque black, and returns when the GPU has finished. With `flip` the
    // row order is kept, without it reversed.
    void renderToTexture(const std::shared_ptr<mtl::Texture>& target, const std::shared_ptr<mtl::Texture>& source,
                         const AdjustValues& values, bool flip);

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
    void encode(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Buffer>& positions,
                const std::shared_ptr<mtl::Texture>& source, const AdjustValues& values) const;
};

}  // namespace quillmoren
