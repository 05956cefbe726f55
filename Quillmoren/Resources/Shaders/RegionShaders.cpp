// The loupe: a rectangle of the source, chosen by the texture coordinates,
// drawn over the whole target. The source is sampled as given, so the part of
// the rectangle beyond the image reads the sampler's transparent black.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void region_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out, std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void region_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    mtl::shader::sampleSpan(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                            span.step[1], span.count, out);
}

const Registration regionVertex("region_vertex", &region_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration regionFragment("region_fragment", &region_fragment, kQuadVaryings, {texture(0), sampler(0)});

}  // namespace
}  // namespace qmshaders
