// The texture renderer's functions: the quad as it comes, sampling the
// source at the interpolated coordinate.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void texture_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                    std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void texture_fragment(const Arguments& args, const FragmentSpan& span, const ColorSpan& out) {
    const auto& source = args.textures[0];
    const auto& samplerState = args.samplers[0];
    const float u = span.start[0], v = span.start[1];
    const float du = span.step[0], dv = span.step[1];
    for (int i = 0; i < span.count; ++i) {
        put(out, i, mtl::shader::sample(source, samplerState, u + du * static_cast<float>(i), v + dv * static_cast<float>(i)));
    }
}

const Registration textureVertex("texture_vertex", &texture_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration textureFragment("texture_fragment", &texture_fragment, kQuadVaryings, {texture(0), sampler(0)});

}  // namespace
}  // namespace qmshaders
