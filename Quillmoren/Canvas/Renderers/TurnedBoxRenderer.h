#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"
#include "platform/cg/Geometry.h"

namespace quillmoren {

// A quad renderer whose effect lives in a turned box (centre, size, rotation,
// amount, curve, zoom). The nose, waist and hips tools share every step and
// differ only in their shader functions.
class TurnedBoxRenderer : public QuadRenderer {
public:
    // The live preview: draws into the drawable (the same values as a texture
    // pass), presents it and waits until the GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& source, cg::Point centre, cg::Size size,
                        double rotation, double amount, double curve, double zoom);
    // `centre` (y from the top) and `size` in fractions of the visible image;
    // `rotation` in radians, clockwise on screen; `amount` 0 … 1; `curve`
    // the control's curve offset; `zoom` the canvas's zoom scale. Returns when
    // the GPU has finished; false when nothing was drawn.
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                         cg::Size size, double rotation, double amount, double curve, double zoom);

protected:
    TurnedBoxRenderer(std::shared_ptr<ContextRenderer> context, const char* vertexFunctionName,
                      const char* fragmentFunctionName);
};

}  // namespace quillmoren
