#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/BrushWarpRenderer.h"

namespace quillmoren {

// The grow brush. Its texture pass fits and binds the second vertex buffer.
class GrowRendererNew : public BrushWarpRenderer {
public:
    explicit GrowRendererNew(std::shared_ptr<ContextRenderer> context)
        : BrushWarpRenderer(std::move(context),
                            {.vertexFunctionName = "grow_vertex", .fragmentFunctionName = "grow_fragment"}) {}
};

}  // namespace quillmoren
