#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/BrushTouch.h"
#include "Quillmoren/Canvas/SelfDrawing/SingleChangeRenderer.h"

namespace quillmoren {

// Draws the data source's texture with the head bulge under the touch: the
// content of the circle grows by `strength` (shrinks when negative).
class HeadRenderer : public SingleChangeRenderer, public BrushTouch {
public:
    using SingleChangeRenderer::SingleChangeRenderer;

    std::shared_ptr<mtl::RenderPipelineState> headPipelineState;

protected:
    void setup() override;
    std::shared_ptr<mtl::RenderPipelineState> effectPipeline() override { return headPipelineState; }
    void encodeEffect(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Texture>& texture) override;
};

}  // namespace quillmoren
