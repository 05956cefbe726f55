/*
 * Builds the shrink pipeline after the brush base's setup. Its pass widens the brush's circle
 * uniforms with a direction flag and draws over a freshly fetched source texture.
 */
#include "Quillmoren/Canvas/SelfDrawing/ShrinkRenderer.h"

#include "Quillmoren/Resources/Shaders/SelfDrawingUniforms.h"

namespace quillmoren {

void ShrinkRenderer::setup() {
    BrushRenderer::setup();
    shrinkPipelineState = makePipeline("view_shrink_fragment");
}

void ShrinkRenderer::encodeShrink(mtl::RenderCommandEncoder& encoder, bool grows) {
    const auto circle = circleUniforms();
    const qmshaders::DirectedCircleUniforms uniforms{circle.centre, circle.radius, circle.amount, grows};
    encodeQuad(encoder, shrinkPipelineState, sourceTexture(), qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
