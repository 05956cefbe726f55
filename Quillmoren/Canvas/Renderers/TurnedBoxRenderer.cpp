/*
 * Shared base for the turned-box tools. Subclasses pass their vertex and fragment function names
 * to the protected constructor. This class packs centre, size, rotation, amount, curve and zoom
 * into one TurnedBoxUniforms for drawQuad or renderQuad. The texture pass is also asked to bind
 * the source size. Preview and texture pass build their uniforms from the same uniformsOf, so they
 * differ only in their destination.
 */
#include "Quillmoren/Canvas/Renderers/TurnedBoxRenderer.h"

namespace quillmoren {
namespace {

// Order follows TurnedBoxUniforms: centre and size as float2, then rotation, amount, curve and
// zoom as floats. Every double is narrowed to float here.
qmshaders::TurnedBoxUniforms uniformsOf(cg::Point centre, cg::Size size, double rotation, double amount,
                                        double curve, double zoom) {
    return {quad::float2Of(centre),     quad::float2Of(size),      static_cast<float>(rotation),
            static_cast<float>(amount), static_cast<float>(curve), static_cast<float>(zoom)};
}

}  // namespace

// Protected, so only subclasses choose the shaders. `texturePassBindsSourceSize` is fixed to true
// for every turned-box tool.
TurnedBoxRenderer::TurnedBoxRenderer(std::shared_ptr<ContextRenderer> context, const char* vertexFunctionName,
                                     const char* fragmentFunctionName)
    : QuadRenderer(std::move(context), {.vertexFunctionName = vertexFunctionName,
                                        .fragmentFunctionName = fragmentFunctionName,
                                        .texturePassBindsSourceSize = true}) {}

void TurnedBoxRenderer::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                       const std::shared_ptr<mtl::Texture>& source, cg::Point centre,
                                       cg::Size size, double rotation, double amount, double curve,
                                       double zoom) {
    const auto uniforms = uniformsOf(centre, size, rotation, amount, curve, zoom);
    // No size factors are passed, so the quad keeps its fitted size and the whole effect rides in
    // the uniforms.
    drawQuad(drawable, source, qmshaders::UniformBytes::of(uniforms));
}

bool TurnedBoxRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source, bool flip,
                                        cg::Point centre, cg::Size size, double rotation, double amount,
                                        double curve, double zoom) {
    const auto uniforms = uniformsOf(centre, size, rotation, amount, curve, zoom);
    // The bool from renderQuad is returned unchanged.
    return renderQuad(target, source, flip, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
