#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"
#include "platform/cg/Geometry.h"

namespace quillmoren {

// The bulge of the head, eye and breast tools: the image under a circle grows
// or shrinks by the amount. Its preview keeps one frame on the GPU without
// waiting for it; its texture passes wait. Make it with std::make_shared: the
// preview's completion handler holds it weakly.
class BreastRendererNew : public QuadRenderer {
public:
    explicit BreastRendererNew(std::shared_ptr<ContextRenderer> context);

    // The live preview: draws into the drawable, aspect-fitted, presents it and
    // returns without waiting. A second preview waits until the GPU has
    // finished the first, so the quad's positions are never rewritten while
    // they are read.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, cg::Point centre, double radius,
                        double amount);
    // `centre` in fractions of the visible image, y from its top; `radius` a
    // fraction of its shorter side; `amount` 1 changes nothing. The target
    // holds the result when the call returns; rows keep their order with
    // `flip`. False when nothing was drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                         double radius, double amount);
};

}  // namespace quillmoren
