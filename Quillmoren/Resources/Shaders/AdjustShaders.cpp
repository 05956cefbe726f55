// The colour adjustment in one pass over the sampled source; the maths are
// ColourAdjustment.h's.
#include "Quillmoren/Resources/Shaders/ColourAdjustment.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

// Shadows and highlights first, on the pixel's own tones, then brightness and
// contrast, then saturation.
QM_VECTORISED void adjust_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                   std::uint32_t* out) {
    const auto u = loadUniforms<AdjustUniforms>(args);
    const colour::Adjustment adjustment(u.brightness, u.contrast, u.saturation, u.shadows, u.highlights);
    forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) {
        if (adjustment.neutral()) {
            mtl::shader::sampleLine(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                                    span.step[1], span.count, WordSink{pixels});
            return;
        }
        alignas(64) std::uint32_t words[mtl::shader::kMaxSpan];
        alignas(64) std::uint16_t blends[mtl::shader::kMaxSpan * 4];
        alignas(64) std::uint8_t exact[mtl::shader::kMaxSpan];
        alignas(64) float r[mtl::shader::kMaxSpan], g[mtl::shader::kMaxSpan], b[mtl::shader::kMaxSpan],
            alpha[mtl::shader::kMaxSpan];
        const auto& source = args.textures[0];
        if (const auto* run = mtl::shader::texelRun(source, span.start[0], span.start[1], span.step[0], span.step[1],
                                                    span.count)) {
            mtl::shader::PreciseSink::unpackTexels(run, span.count, r, g, b, alpha);
        } else {
            const mtl::shader::PreciseSink sink{words, blends, exact};
            mtl::shader::sampleLine(source, args.samplers[0], span.start[0], span.start[1], span.step[0],
                                    span.step[1], span.count, sink);
            sink.unpack(span.count, r, g, b, alpha);
        }
        colour::holdInRange(r, g, b, span.count);
        colour::adjust(adjustment, r, g, b, span.count);
        mtl::shader::packColors(r, g, b, alpha, span.count, pixels);
    });
}

const Registration adjustVertex = quadVertexFunction("adjust_vertex");
const Registration adjustFragment("adjust_fragment", &adjust_fragment, kQuadVaryings,
                                  withUniforms<AdjustUniforms>({texture(0), sampler(0)}));

}  // namespace
}  // namespace qmshaders
