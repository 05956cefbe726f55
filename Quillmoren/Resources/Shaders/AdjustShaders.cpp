// The colour adjustment in one pass over the sampled source; the maths are
// ColourAdjustment.h's, the span loop ColourAdjustmentPass.h's.
#include "Quillmoren/Resources/Shaders/ColourAdjustmentPass.h"

namespace qmshaders {
namespace {

QM_VECTORISED void adjust_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                   std::uint32_t* out) {
    const auto u = loadUniforms<AdjustUniforms>(args);
    adjustSampledSpans(args, spans, spanCount, out,
                       colour::Adjustment(u.brightness, u.contrast, u.saturation, u.shadows, u.highlights));
}

const Registration adjustVertex = quadVertexFunction("adjust_vertex");
const Registration adjustFragment("adjust_fragment", &adjust_fragment, kQuadVaryings,
                                  withUniforms<AdjustUniforms>({texture(0), sampler(0)}));
// The same pass for the adjustment that draws itself into a Metal view.
const Registration viewAdjustFragment("view_adjust_fragment", &adjust_fragment, kQuadVaryings,
                                      withUniforms<AdjustUniforms>({texture(0), sampler(0)}));

}  // namespace
}  // namespace qmshaders
