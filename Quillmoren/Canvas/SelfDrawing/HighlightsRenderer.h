#pragma once

#include "Quillmoren/Canvas/SelfDrawing/SingleValueRenderer.h"

namespace quillmoren {

// Draws the data source's texture with its highlights set to `value` (0 changes nothing).
class HighlightsRenderer : public SingleValueRenderer {
public:
    HighlightsRenderer(Token token, mtk::View& view) : SingleValueRenderer(token, view, "view_highlights_fragment", 0) {}

    std::shared_ptr<mtl::RenderPipelineState> highlightsPipelineState;

protected:
    std::shared_ptr<mtl::RenderPipelineState>& pipelineField() override { return highlightsPipelineState; }
};

}  // namespace quillmoren
