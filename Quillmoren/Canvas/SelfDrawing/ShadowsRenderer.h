#pragma once

#include "Quillmoren/Canvas/SelfDrawing/SingleValueRenderer.h"

namespace quillmoren {

// Draws the data source's texture with its shadows set to `value` (0 changes nothing).
class ShadowsRenderer : public SingleValueRenderer {
public:
    ShadowsRenderer(Token token, mtk::View& view) : SingleValueRenderer(token, view, "view_shadows_fragment", 0) {}

    std::shared_ptr<mtl::RenderPipelineState> shadowsPipelineState;

protected:
    std::shared_ptr<mtl::RenderPipelineState>& pipelineField() override { return shadowsPipelineState; }
};

}  // namespace quillmoren
