#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/BrushWarpRenderer.h"

namespace quillmoren {

// The shrink brush. Its texture pass fits and binds the first vertex buffer.
class ShrinkRendererNew : public BrushWarpRenderer {
public:
    explicit ShrinkRendererNew(std::shared_ptr<ContextRenderer> context)
        : BrushWarpRenderer(std::move(context), {.vertexFunctionName = "shrink_vertex",
                                                 .fragmentFunctionName = "shrink_fragment",
                                                 .texturePassUsesFirstVertexBuffer = true}) {}
};

}  // namespace quillmoren
