#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"

namespace quillmoren {

// The five colour adjustments, always together and in this order. The
// resting values change nothing.
struct AdjustValues {
    double brightness = 1.0;  // 0.9 ... 1.1
    double contrast = 1.0;    // 0.5 ... 1.5
    double saturation = 1.0;  // 0.0 ... 2.0
    double shadows = 0.0;     // −0.5 ... 0.5
    double highlights = 0.0;  // −0.5 ... 0.5
};

// Applies brightness, contrast, saturation, shadows and highlights in one
// quad pass, as a live preview or into a texture.
class AdjustRendererNew : public QuadRenderer {
public:
    explicit AdjustRendererNew(std::shared_ptr<ContextRenderer> context);

    // Draws the adjusted source into the drawable, fitted by aspect over
    // transparent bands, presents it and waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, const AdjustValues& values);
    // Renders the adjusted source into the target, fitted by aspect over
    // opaque black, and returns when the GPU has finished. With `flip` the
    // row order is kept, without it reversed. False when nothing was drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, const AdjustValues& values, bool flip);
};

}  // namespace quillmoren
