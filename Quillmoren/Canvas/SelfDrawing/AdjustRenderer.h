#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/SingleChangeRenderer.h"

namespace quillmoren {

// Draws the data source's texture with all five colour adjustments at once,
// sent as fragment bytes 0 to 4; its pass alone binds no texture size. The
// factors start where they change nothing.
class AdjustRenderer : public SingleChangeRenderer {
public:
    using SingleChangeRenderer::SingleChangeRenderer;

    double _brightnessFactor = 1;
    double _contrastFactor = 1;
    double _saturationFactor = 1;
    double _shadowsFactor = 0;
    double _highlightsFactor = 0;
    std::shared_ptr<mtl::RenderPipelineState> adjustPipelineState;

protected:
    void setup() override;
    std::shared_ptr<mtl::RenderPipelineState> effectPipeline() override { return adjustPipelineState; }
    void encodeEffect(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Texture>& texture) override;
};

}  // namespace quillmoren
