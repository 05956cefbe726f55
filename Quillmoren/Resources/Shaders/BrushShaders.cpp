// The shrink and grow brushes: the image under the brush's ring is drawn
// smaller toward its centre, or larger, by the strength.
#include "Quillmoren/Resources/Shaders/BulgeWarp.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void shrink_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                   std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void grow_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                 std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

// Bytes 0: centre (x, y from the top) in fractions of the image; 1: radius, a
// fraction of its shorter side; 2: strength, 0 … 1.
void shrink_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto centre = args.buffers[0].load<float2>();
    const auto& source = args.textures[0];
    const auto warp = warp::RadialWarp::shrink(centre.x, centre.y, args.buffers[1].load<float>(),
                                               args.buffers[2].load<float>(), source.width, source.height);
    warp::warpSpan(source, span, out, warp);
}

void grow_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto centre = args.buffers[0].load<float2>();
    const auto& source = args.textures[0];
    const auto warp = warp::RadialWarp::grow(centre.x, centre.y, args.buffers[1].load<float>(),
                                             args.buffers[2].load<float>(), source.width, source.height);
    warp::warpSpan(source, span, out, warp);
}

const Registration shrinkVertex("shrink_vertex", &shrink_vertex, kQuadVaryings,
                                {perVertex(0, 8), perVertex(1, 8)});
const Registration shrinkFragment("shrink_fragment", &shrink_fragment, kQuadVaryings,
                                  {texture(0), sampler(0), bytes(0, 8), bytes(1, 4), bytes(2, 4)});
const Registration growVertex("grow_vertex", &grow_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration growFragment("grow_fragment", &grow_fragment, kQuadVaryings,
                                {texture(0), sampler(0), bytes(0, 8), bytes(1, 4), bytes(2, 4)});

}  // namespace
}  // namespace qmshaders
