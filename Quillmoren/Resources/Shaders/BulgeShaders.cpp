// The bulge of the head, eye and breast tools: the image under a circle
// grows or shrinks about its centre by the amount.
#include "Quillmoren/Resources/Shaders/BulgeWarp.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void head_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                 std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

// Bytes 0: centre (x, y from the top) in fractions of the image; 1: radius, a
// fraction of its shorter side; 2: amount. The source size comes from the
// bound texture, so the preview (which binds no size) and the texture passes
// shape the effect alike.
void head_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto centre = args.buffers[0].load<float2>();
    const auto& source = args.textures[0];
    const auto warp = warp::RadialWarp::bulge(centre.x, centre.y, args.buffers[1].load<float>(),
                                              args.buffers[2].load<float>(), source.width, source.height);
    warp::warpSpan(source, span, out, warp);
}

const Registration headVertex("head_vertex", &head_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration headFragment("head_fragment", &head_fragment, kQuadVaryings,
                                {texture(0), sampler(0), bytes(0, 8), bytes(1, 4), bytes(2, 4)});

}  // namespace
}  // namespace qmshaders
