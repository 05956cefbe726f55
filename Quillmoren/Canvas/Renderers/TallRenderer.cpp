/*
 * Tall tool renderer, the vertical twin of the slim renderer. fitVertices scales the source height
 * by the stretch before the base fit. Both passes send TallUniforms built by uniformsOf, which
 * turns the top-down line positions into bottom-up ones. Both passes also set the quad's height
 * factor to `amount`.
 */
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"

namespace quillmoren {
namespace {

// The lines measured from the bottom, worked out in double precision.
qmshaders::TallUniforms uniformsOf(double top, double bottom, double amount) {
    // Example: `top` 0.25 and `bottom` 0.75 reach the shader as 0.75 and 0.25. The shader's first
    // value is therefore the upper line, measured from the bottom.
    return {static_cast<float>(1.0 - top), static_cast<float>(1.0 - bottom), static_cast<float>(amount)};
}

}  // namespace

TallRenderer::TallRenderer(std::shared_ptr<ContextRenderer> context)
    : QuadRenderer(std::move(context),
                   {.vertexFunctionName = "tall_vertex", .fragmentFunctionName = "tall_fragment"}) {}

void TallRenderer::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                               double targetWidth, double targetHeight, double stretch) {
    // Only the height is scaled. A 100×50 source with stretch 2 is fitted as if it were 100×100.
    QuadRenderer::fitVertices(buffer, sourceWidth, sourceHeight * stretch, targetWidth, targetHeight);
}

void TallRenderer::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                  const std::shared_ptr<mtl::Texture>& source, double top, double bottom,
                                  double amount) {
    const auto uniforms = uniformsOf(top, bottom, amount);
    // `heightFactor`, not `widthFactor`, is the only size option set here, matching the vertical
    // change.
    drawQuad(drawable, source, qmshaders::UniformBytes::of(uniforms), {.heightFactor = amount});
}

bool TallRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                   const std::shared_ptr<mtl::Texture>& source, bool flip, double top,
                                   double bottom, double amount) {
    const auto uniforms = uniformsOf(top, bottom, amount);
    // Uses the same uniforms and height factor as the preview; renderQuad's result is returned as
    // is.
    return renderQuad(target, source, flip, qmshaders::UniformBytes::of(uniforms), {.heightFactor = amount});
}

}  // namespace quillmoren
