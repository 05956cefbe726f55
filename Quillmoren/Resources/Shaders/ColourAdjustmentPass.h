#pragma once

// The colour adjustment's pass over one span: the source sampled at the
// quad's coordinates, then adjusted. Every function that adjusts colours
// draws through it.

#include "Quillmoren/Resources/Shaders/ColourAdjustment.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {

inline void adjustSampledSpan(const Arguments& args, const FragmentSpan& span, float4* out,
                              const colour::Adjustment& adjustment) {
    mtl::shader::sampleSpan(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                            span.step[1], span.count, out);
    if (adjustment.neutral()) return;
    alignas(32) float r[mtl::shader::kMaxSpan], g[mtl::shader::kMaxSpan], b[mtl::shader::kMaxSpan];
    const int n = span.count;
    for (int i = 0; i < n; ++i) {
        r[i] = out[i].x;
        g[i] = out[i].y;
        b[i] = out[i].z;
    }
    colour::holdInRange(r, g, b, n);
    colour::adjust(adjustment, r, g, b, n);
    for (int i = 0; i < n; ++i) {
        out[i].x = r[i];
        out[i].y = g[i];
        out[i].z = b[i];
    }
}

}  // namespace qmshaders
