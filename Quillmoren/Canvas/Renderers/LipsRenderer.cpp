/*
 * Packs the lips outline's centre, size, amount, curve and zoom into one uniform block and draws
 * through the shared quad passes, either as a preview into a drawable or into a texture. Both
 * paths use the same helper, so the preview and the stored result see identical values.
 */
#include "Quillmoren/Canvas/Renderers/LipsRenderer.h"

namespace quillmoren {
namespace {

qmshaders::LipsUniforms uniformsOf(cg::Point centre, cg::Size size, double amount, double curve,
                                   double zoom) {
    // The order matters: two float pairs, then three floats, matching the uniform struct field by
    // field.
    return {quad::float2Of(centre), quad::float2Of(size), static_cast<float>(amount),
            static_cast<float>(curve), static_cast<float>(zoom)};
}

}  // namespace

// The texture pass also binds the source's pixel size as vertex bytes in slot 2.
LipsRenderer::LipsRenderer(std::shared_ptr<ContextRenderer> context)
    : QuadRenderer(std::move(context), {.vertexFunctionName = "lips_vertex",
                                        .fragmentFunctionName = "lips_fragment",
                                        .texturePassBindsSourceSize = true}) {}

void LipsRenderer::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                  const std::shared_ptr<mtl::Texture>& source, cg::Point centre,
                                  cg::Size size, double amount, double curve, double zoom) {
    const auto uniforms = uniformsOf(centre, size, amount, curve, zoom);
    drawQuad(drawable, source, qmshaders::UniformBytes::of(uniforms));
}

bool LipsRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                   const std::shared_ptr<mtl::Texture>& source, bool flip, cg::Point centre,
                                   cg::Size size, double amount, double curve, double zoom) {
    const auto uniforms = uniformsOf(centre, size, amount, curve, zoom);
    return renderQuad(target, source, flip, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
