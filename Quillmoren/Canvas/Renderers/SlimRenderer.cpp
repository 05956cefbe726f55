/*
 * Slim tool renderer. Each pass narrows `left`, `right` and `amount` to floats in SlimUniforms and
 * hands them to QuadRenderer's shared quad path. The width factor is set to `amount` there too.
 * fitVertices widens the source by the stretch before the base aspect fit, so the fitted quad
 * already has the proportions the slim will give the image.
 */
#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"

namespace quillmoren {

SlimRenderer::SlimRenderer(std::shared_ptr<ContextRenderer> context)
    : QuadRenderer(std::move(context),
                   {.vertexFunctionName = "slim_vertex", .fragmentFunctionName = "slim_fragment"}) {}

void SlimRenderer::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                               double targetWidth, double targetHeight, double stretch) {
    // Only the width is scaled. A 100×50 source with stretch 1.5 is fitted as if it were 150×50,
    // and the height goes in unchanged.
    QuadRenderer::fitVertices(buffer, sourceWidth * stretch, sourceHeight, targetWidth, targetHeight);
}

void SlimRenderer::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                  const std::shared_ptr<mtl::Texture>& source, double left, double right,
                                  double amount) {
    // Field order is left, right, amount. The same construction is repeated in renderToTexture, so
    // the preview and the texture pass get identical values.
    const qmshaders::SlimUniforms uniforms{static_cast<float>(left), static_cast<float>(right),
                                           static_cast<float>(amount)};
    // `amount` goes in twice: to the shader in the uniforms, and as the quad's width factor.
    drawQuad(drawable, source, qmshaders::UniformBytes::of(uniforms), {.widthFactor = amount});
}

bool SlimRenderer::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                   const std::shared_ptr<mtl::Texture>& source, bool flip, double left,
                                   double right, double amount) {
    const qmshaders::SlimUniforms uniforms{static_cast<float>(left), static_cast<float>(right),
                                           static_cast<float>(amount)};
    // renderQuad's result is passed straight back to the caller.
    return renderQuad(target, source, flip, qmshaders::UniformBytes::of(uniforms), {.widthFactor = amount});
}

}  // namespace quillmoren
