#pragma once

#include "Quillmoren/Canvas/SelfDrawing/SingleValueRenderer.h"

namespace quillmoren {

// Draws the data source's texture with its contrast set to `value` (1 changes nothing).
class ContrastRenderer : public SingleValueRenderer {
public:
    ContrastRenderer(Token token, mtk::View& view) : SingleValueRenderer(token, view, "view_contrast_fragment", 1) {}

    std::shared_ptr<mtl::RenderPipelineState> contrastPipelineState;

protected:
    std::shared_ptr<mtl::RenderPipelineState>& pipelineField() override { return contrastPipelineState; }
};

}  // namespace quillmoren
