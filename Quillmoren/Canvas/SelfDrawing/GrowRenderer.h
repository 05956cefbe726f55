#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/BrushRenderer.h"

namespace quillmoren {

// The grow brush: the content under the circle drawn larger by `strength`.
class GrowRenderer : public BrushRenderer {
public:
    using BrushRenderer::BrushRenderer;

    std::shared_ptr<mtl::RenderPipelineState> growPipelineState;

    // The effect pass: fragment bytes 0 to 2 are the touch, the radius and
    // the strength.
    void encodeGrow(mtl::RenderCommandEncoder& encoder);

protected:
    void setup() override;
    void encodeEffect(mtl::RenderCommandEncoder& encoder) override { encodeGrow(encoder); }
};

}  // namespace quillmoren
