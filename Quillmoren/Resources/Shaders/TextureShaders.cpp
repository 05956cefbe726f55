// The texture renderer's functions: the quad as it comes, sampling the
// source at the interpolated coordinate.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void texture_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                    std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void texture_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    mtl::shader::sampleSpan(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                            span.step[1], span.count, out);
}

const Registration textureVertex("texture_vertex", &texture_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration textureFragment("texture_fragment", &texture_fragment, kQuadVaryings, {texture(0), sampler(0)});

}  // namespace
}  // namespace qmshaders
