/*
 * Adds one colour-adjustment pass to the single-change renderer: setup builds its pipeline after
 * the base setup has run, and each effect encode packs the five factors as floats into one uniform
 * block for a quad over the texture.
 */
#include "Quillmoren/Canvas/SelfDrawing/AdjustRenderer.h"

namespace quillmoren {

void AdjustRenderer::setup() {
    SingleChangeRenderer::setup();
    adjustPipelineState = makePipeline("view_adjust_fragment");
}

void AdjustRenderer::encodeEffect(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Texture>& texture) {
    const qmshaders::AdjustUniforms uniforms{static_cast<float>(_brightnessFactor), static_cast<float>(_contrastFactor),
                                             static_cast<float>(_saturationFactor), static_cast<float>(_shadowsFactor),
                                             static_cast<float>(_highlightsFactor)};
    encodeQuad(encoder, adjustPipelineState, texture, qmshaders::UniformBytes::of(uniforms), false);
}

}  // namespace quillmoren
