/*
 * Packs a circle's centre, radius and amount into one uniform block and draws the bulge through
 * the shared quad passes, either as a preview or into a texture. Both paths build identical
 * uniforms, so the preview matches the stored result.
 */
#include "Quillmoren/Canvas/Renderers/BreastRendererNew.h"

namespace quillmoren {

// Besides the head shaders, the texture pass binds the source's size as vertex bytes, and the
// preview waits only for the previous frame instead of its own.
BreastRendererNew::BreastRendererNew(std::shared_ptr<ContextRenderer> context)
    : QuadRenderer(std::move(context), {.vertexFunctionName = "head_vertex",
                                        .fragmentFunctionName = "head_fragment",
                                        .texturePassBindsSourceSize = true,
                                        .previewKeepsOneFrameInFlight = true}) {}

void BreastRendererNew::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                       const std::shared_ptr<mtl::Texture>& source, cg::Point centre,
                                       double radius, double amount) {
    // The centre becomes two floats; radius and amount are narrowed from double to float.
    const qmshaders::CircleUniforms uniforms{quad::float2Of(centre), static_cast<float>(radius),
                                             static_cast<float>(amount)};
    drawQuad(drawable, source, qmshaders::UniformBytes::of(uniforms));
}

bool BreastRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source, bool flip,
                                        cg::Point centre, double radius, double amount) {
    const qmshaders::CircleUniforms uniforms{quad::float2Of(centre), static_cast<float>(radius),
                                             static_cast<float>(amount)};
    return renderQuad(target, source, flip, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
