#pragma once

// The colour adjustment's pass over one span: the source sampled at the
// quad's coordinates, then adjusted, written as BGRA8 words. Every function
// that adjusts colours draws through it.

#include "Quillmoren/Resources/Shaders/ColourAdjustment.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {

// Shadows and highlights first, on the pixel's own tones, then brightness and
// contrast, then saturation. Resting values copy the samples as they are.
inline void adjustSampledSpan(const Arguments& args, const FragmentSpan& span, std::uint32_t* pixels,
                              const colour::Adjustment& adjustment) {
    const auto& source = args.textures[0];
    if (adjustment.neutral()) {
        mtl::shader::sampleLine(source, args.samplers[0], span.start[0], span.start[1], span.step[0], span.step[1],
                                span.count, WordSink{pixels});
        return;
    }
    alignas(64) std::uint32_t words[mtl::shader::kMaxSpan];
    alignas(64) std::uint16_t blends[mtl::shader::kMaxSpan * 4];
    alignas(64) std::uint8_t exact[mtl::shader::kMaxSpan];
    alignas(64) float r[mtl::shader::kMaxSpan], g[mtl::shader::kMaxSpan], b[mtl::shader::kMaxSpan],
        alpha[mtl::shader::kMaxSpan];
    if (const auto* run =
            mtl::shader::texelRun(source, span.start[0], span.start[1], span.step[0], span.step[1], span.count)) {
        mtl::shader::PreciseSink::unpackTexels(run, span.count, r, g, b, alpha);
    } else {
        const mtl::shader::PreciseSink sink{words, blends, exact};
        mtl::shader::sampleLine(source, args.samplers[0], span.start[0], span.start[1], span.step[0], span.step[1],
                                span.count, sink);
        sink.unpack(span.count, r, g, b, alpha);
    }
    colour::holdInRange(r, g, b, span.count);
    colour::adjust(adjustment, r, g, b, span.count);
    mtl::shader::packColors(r, g, b, alpha, span.count, pixels);
}

// A fragment function's body: every span of the batch adjusted alike.
inline void adjustSampledSpans(const Arguments& args, const FragmentSpan* spans, int spanCount, std::uint32_t* out,
                               const colour::Adjustment& adjustment) {
    forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) {
        adjustSampledSpan(args, span, pixels, adjustment);
    });
}

}  // namespace qmshaders
