// The mirror renderer's functions. The canvas builds its pipeline and never
// draws with it; they draw the source quad as it comes.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void mirror_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out, std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void mirror_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    mtl::shader::sampleSpan(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                            span.step[1], span.count, out);
}

const Registration mirrorVertex("mirror_vertex", &mirror_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration mirrorFragment("mirror_fragment", &mirror_fragment, kQuadVaryings, {texture(0), sampler(0)});

}  // namespace
}  // namespace qmshaders
