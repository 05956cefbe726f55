#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"
#include "platform/cg/Geometry.h"

namespace quillmoren {

// The shrink and grow brushes: the image under the brush's ring is drawn
// smaller toward its centre, or larger, by the strength. They have no preview
// of their own (the canvas shows their stroke texture) and differ only in
// their shader functions and the vertex buffer of their texture pass.
class BrushWarpRenderer : public QuadRenderer {
public:
    // `centre` in fractions of the visible image, y from its top; `radius` a
    // fraction of its shorter side; `strength` 0 … 1. Returns when the GPU has
    // finished; false when nothing was drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                         double radius, double strength);

protected:
    using QuadRenderer::QuadRenderer;
};

}  // namespace quillmoren
