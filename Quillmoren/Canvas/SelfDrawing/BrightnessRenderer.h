#pragma once

#include "Quillmoren/Canvas/SelfDrawing/SingleValueRenderer.h"

namespace quillmoren {

// Draws the data source's texture with its brightness set to `value` (1 changes nothing).
class BrightnessRenderer : public SingleValueRenderer {
public:
    BrightnessRenderer(Token token, mtk::View& view) : SingleValueRenderer(token, view, "view_brightness_fragment", 1) {}

    std::shared_ptr<mtl::RenderPipelineState> brightnessPipelineState;

protected:
    std::shared_ptr<mtl::RenderPipelineState>& pipelineField() override { return brightnessPipelineState; }
};

}  // namespace quillmoren
