#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"

namespace quillmoren {

// The slim tool: the image grows or shrinks in width by the amount, the band
// between two vertical lines taking the change.
class SlimRenderer : public QuadRenderer {
public:
    explicit SlimRenderer(std::shared_ptr<ContextRenderer> context);

    // The aspect fit of a source `stretch` times as wide as it is.
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight, double stretch);
    // The live preview: draws into the drawable (the image shown with its new
    // proportions), presents it and waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, double left, double right,
                        double amount);
    // `left` and `right`: the lines as fractions of the visible image's width
    // from its left edge. `amount`: the factor of the new width (the target is
    // already that wide). Returns when the GPU has finished; false when
    // nothing was drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, double left, double right,
                         double amount);
};

}  // namespace quillmoren
