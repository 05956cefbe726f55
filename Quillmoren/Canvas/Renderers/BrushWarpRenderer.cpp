/*
 * Packs the brush's centre, radius and strength into a circle uniform block and renders it into a
 * texture through the shared quad pass. Subclasses supply only their shaders.
 */
#include "Quillmoren/Canvas/Renderers/BrushWarpRenderer.h"

namespace quillmoren {

bool BrushWarpRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source, bool flip,
                                        cg::Point centre, double radius, double strength) {
    const qmshaders::CircleUniforms uniforms{quad::float2Of(centre), static_cast<float>(radius),
                                             static_cast<float>(strength)};
    return renderQuad(target, source, flip, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
