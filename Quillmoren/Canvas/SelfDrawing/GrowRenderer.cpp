/*
 * Builds the grow pipeline after the brush base's setup and encodes its pass over a freshly
 * fetched source texture.
 */
#include "Quillmoren/Canvas/SelfDrawing/GrowRenderer.h"

namespace quillmoren {

void GrowRenderer::setup() {
    BrushRenderer::setup();
    growPipelineState = makePipeline("view_grow_fragment");
}

void GrowRenderer::encodeGrow(mtl::RenderCommandEncoder& encoder) {
    const auto uniforms = circleUniforms();
    encodeQuad(encoder, growPipelineState, sourceTexture(), qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
