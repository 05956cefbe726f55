#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"
#include "platform/cg/Geometry.h"

namespace quillmoren {

// The lips tool: the lips under an upright outline box fill out by the amount.
class LipsRenderer : public QuadRenderer {
public:
    explicit LipsRenderer(std::shared_ptr<ContextRenderer> context);

    // The live preview: draws into the drawable (the same values as a texture
    // pass), presents it and waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, cg::Point centre, cg::Size size,
                        double amount, double curve, double zoom);
    // `centre` in fractions of the visible image with y from its bottom edge;
    // `size` in fractions of it; `amount` 0 … 1; `curve` the control's curve
    // offset; `zoom` the canvas's zoom scale. Returns when the GPU has
    // finished; false when nothing was drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                         cg::Size size, double amount, double curve, double zoom);
};

}  // namespace quillmoren
