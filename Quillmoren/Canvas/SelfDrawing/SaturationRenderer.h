#pragma once

#include "Quillmoren/Canvas/SelfDrawing/SingleValueRenderer.h"

namespace quillmoren {

// Draws the data source's texture with its saturation set to `value` (1 changes nothing).
class SaturationRenderer : public SingleValueRenderer {
public:
    SaturationRenderer(Token token, mtk::View& view) : SingleValueRenderer(token, view, "view_saturation_fragment", 1) {}

    std::shared_ptr<mtl::RenderPipelineState> saturationPipelineState;

protected:
    std::shared_ptr<mtl::RenderPipelineState>& pipelineField() override { return saturationPipelineState; }
};

}  // namespace quillmoren
