#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// A renderer that draws one frame of its effect for each setting of
// `hasChanges` to true, and presents nothing while it is false.
//
// The frame waits on `semaphore`, then, with changes to show, takes in this
// order the view's drawable and pass, a command buffer and an encoder, the
// data source's texture, the effect pipeline and the index buffer; with any
// missing it presents and commits nothing. Otherwise it draws the effect,
// presents, and commits with a handler that clears `hasChanges` and signals,
// and returns once the GPU is done: `hasChanges` is false by then. Every
// frame signals `semaphore` exactly once.
class SingleChangeRenderer : public Renderer {
public:
    using Renderer::Renderer;

    bool hasChanges = false;

    void draw(mtk::View& view) override;

protected:
    // The pipeline of the effect.
    virtual std::shared_ptr<mtl::RenderPipelineState> effectPipeline() = 0;
    // Draws the effect of `texture` with the effect pipeline.
    virtual void encodeEffect(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Texture>& texture) = 0;
};

}  // namespace quillmoren
