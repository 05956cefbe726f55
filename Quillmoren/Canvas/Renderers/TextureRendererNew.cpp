/*
 * Effect-free quad renderer. Both methods pass empty uniforms to QuadRenderer's draw and render
 * paths. The only inputs that vary are the fit mode for drawables and the flip choice for
 * textures.
 */
#include "Quillmoren/Canvas/Renderers/TextureRendererNew.h"

namespace quillmoren {

TextureRendererNew::TextureRendererNew(std::shared_ptr<ContextRenderer> context)
    : QuadRenderer(std::move(context),
                   {.vertexFunctionName = "texture_vertex", .fragmentFunctionName = "texture_fragment"}) {}

void TextureRendererNew::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                        const std::shared_ptr<mtl::Texture>& texture, TextureFitMode mode) {
    // Only `stretch` sets `fill`. `aspectFit` leaves it false, so the base fit applies.
    drawQuad(drawable, texture, {}, {.fill = mode == TextureFitMode::stretch});
}

bool TextureRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                         const std::shared_ptr<mtl::Texture>& source, bool flip) {
    // No size options are passed, so the copy uses the quad path's default placement.
    return renderQuad(target, source, flip, {});
}

}  // namespace quillmoren
