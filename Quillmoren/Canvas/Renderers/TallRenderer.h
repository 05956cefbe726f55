#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"

namespace quillmoren {

// The tall and neck tools: the image grows or shrinks in height by the amount,
// the band between two horizontal lines taking the change.
class TallRenderer : public QuadRenderer {
public:
    explicit TallRenderer(std::shared_ptr<ContextRenderer> context);

    // The aspect fit of a source `stretch` times as high as it is.
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight, double stretch);
    // The live preview: draws into the drawable (the image shown with its new
    // proportions), presents it and waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, double top, double bottom,
                        double amount);
    // `top` and `bottom`: the lines as fractions of the visible image's
    // height from its top edge; the shader gets 1 − each, measured from the
    // bottom. `amount`: the factor of the new height (the target is already
    // that high). Returns when the GPU has finished; false when nothing was
    // drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, double top, double bottom,
                         double amount);
};

}  // namespace quillmoren
