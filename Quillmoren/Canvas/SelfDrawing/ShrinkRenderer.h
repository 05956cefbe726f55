#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/BrushRenderer.h"

namespace quillmoren {

// The shrink brush: the content under the circle drawn smaller toward its
// centre by `strength`.
class ShrinkRenderer : public BrushRenderer {
public:
    using BrushRenderer::BrushRenderer;

    std::shared_ptr<mtl::RenderPipelineState> shrinkPipelineState;

    // The effect pass: fragment bytes 0 to 2 as the grow brush's, and at 3
    // one byte, `grows` (the frame sends false: the brush shrinks).
    void encodeShrink(mtl::RenderCommandEncoder& encoder, bool grows);

protected:
    void setup() override;
    void encodeEffect(mtl::RenderCommandEncoder& encoder) override { encodeShrink(encoder, false); }
};

}  // namespace quillmoren
