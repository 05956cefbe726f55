#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/QuadRenderer.h"
#include "platform/ca/MetalLayer.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// How the texture renderer places a texture in a drawable.
enum class TextureFitMode {
    stretch,    // over the whole drawable
    aspectFit,  // as large as fits with its aspect ratio kept, centred
};

// The quad renderer without an effect: shows a texture in a drawable and
// copies a texture into another, keeping or turning over its rows.
class TextureRendererNew {
public:
    explicit TextureRendererNew(std::shared_ptr<ContextRenderer> context);

    void makeBuffers();
    void makePipelineState();
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight);
    // Draws the texture into the drawable, presents it and waits until the
    // GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable, const std::shared_ptr<mtl::Texture>& texture,
                        TextureFitMode mode);
    // Copies `source` into `target`, aspect-fitted, rows kept when `flip` is
    // true and turned over otherwise; returns when the GPU has finished.
    void renderToTexture(const std::shared_ptr<mtl::Texture>& target, const std::shared_ptr<mtl::Texture>& source,
                         bool flip);

    std::shared_ptr<ContextRenderer> context;
    std::vector<quad::Float2> vertices = quad::vertices;
    std::vector<quad::Float2> coords = quad::coords;
    std::vector<std::uint16_t> indices = quad::indices;
    std::shared_ptr<mtl::Buffer> firstVertexBuffer;
    std::shared_ptr<mtl::Buffer> secondVertexBuffer;
    std::shared_ptr<mtl::Buffer> coordBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
    ns::Semaphore semaphore{1};
};

}  // namespace quillmoren
