/*
 * Turns the five adjustment values into one uniform block and passes it, with the source, to the
 * shared quad passes: a preview into a drawable or a pass into a texture. Both entry points build
 * the block the same way, so the preview and the texture get the same values.
 */
#include "Quillmoren/Canvas/Renderers/AdjustRendererNew.h"

namespace quillmoren {
namespace {

// Each value in a slot of its own, as a 32-bit float.
qmshaders::AdjustUniforms uniformsOf(const AdjustValues& values) {
    // The fields go in declaration order, so the shader's uniform struct must list them in that
    // same order. A double such as 1.05 becomes its nearest float.
    return {static_cast<float>(values.brightness), static_cast<float>(values.contrast),
            static_cast<float>(values.saturation), static_cast<float>(values.shadows),
            static_cast<float>(values.highlights)};
}

}  // namespace

// Only the shader names are set here; every other setup field keeps its default.
AdjustRendererNew::AdjustRendererNew(std::shared_ptr<ContextRenderer> context)
    : QuadRenderer(std::move(context),
                   {.vertexFunctionName = "adjust_vertex", .fragmentFunctionName = "adjust_fragment"}) {}

void AdjustRendererNew::drawToDrawable(const std::shared_ptr<ca::MetalDrawable>& drawable,
                                       const std::shared_ptr<mtl::Texture>& source,
                                       const AdjustValues& values) {
    const auto uniforms = uniformsOf(values);
    drawQuad(drawable, source, qmshaders::UniformBytes::of(uniforms));
}

bool AdjustRendererNew::renderToTexture(const std::shared_ptr<mtl::Texture>& target,
                                        const std::shared_ptr<mtl::Texture>& source,
                                        const AdjustValues& values, bool flip) {
    const auto uniforms = uniformsOf(values);
    return renderQuad(target, source, flip, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
