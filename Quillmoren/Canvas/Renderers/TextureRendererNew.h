#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"

namespace quillmoren {

// How the texture renderer places a texture in a drawable.
enum class TextureFitMode {
    stretch,    // over the whole drawable
    aspectFit,  // as large as fits with its aspect ratio kept, centred
};

// The quad renderer without an effect: shows a texture in a drawable and
// copies a texture into another, keeping or turning over its rows.
class TextureRendererNew : public QuadRenderer {
public:
    explicit TextureRendererNew(std::shared_ptr<ContextRenderer> context);

    // Draws the texture into the drawable, presents it and waits until the
    // GPU has finished.
    void drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                        const std::shared_ptr<mtl::Texture>& texture, TextureFitMode mode);
    // Copies `source` into `target`, aspect-fitted, rows kept when `flip` is
    // true and turned over otherwise; returns when the GPU has finished.
    // False when nothing was drawn (the target is then as it was).
    bool renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                         const std::shared_ptr<mtl::Texture>& source, bool flip);
};

}  // namespace quillmoren
