/*
 * Builds the head pipeline after the single-change base's setup and encodes the circle's uniforms
 * over the texture the base frame already fetched and checked.
 */
#include "Quillmoren/Canvas/SelfDrawing/HeadRenderer.h"

namespace quillmoren {

void HeadRenderer::setup() {
    SingleChangeRenderer::setup();
    headPipelineState = makePipeline("view_head_fragment");
}

void HeadRenderer::encodeEffect(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Texture>& texture) {
    const auto uniforms = circleUniforms();
    encodeQuad(encoder, headPipelineState, texture, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
