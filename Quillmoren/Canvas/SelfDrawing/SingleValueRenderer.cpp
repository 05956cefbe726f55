/*
 * Builds each adjustment's pipeline into the subclass's own field and encodes its pass with
 * `value` narrowed to a float.
 */
#include "Quillmoren/Canvas/SelfDrawing/SingleValueRenderer.h"

#include "Quillmoren/Resources/Shaders/SelfDrawingUniforms.h"

namespace quillmoren {

void SingleValueRenderer::setup() {
    SingleChangeRenderer::setup();
    // Setup runs from make after construction, so this virtual call reaches the subclass's field.
    pipelineField() = makePipeline(fragmentFunction_);
}

void SingleValueRenderer::encodeEffect(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Texture>& texture) {
    const qmshaders::SingleAdjustmentUniforms uniforms{static_cast<float>(value)};
    encodeQuad(encoder, effectPipeline(), texture, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
