// The outline-box tools: nose and waist draw the content between the box's
// sides toward its centre line, hips push it outward, lips fill out.
#include "Quillmoren/Resources/Shaders/RegionWarp.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void lips_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                 std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void waist_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                  std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void hips_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                 std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

// Bytes 0: centre (x, y from the bottom) and 1: size, in fractions of the
// image; 2: amount; 3: curve; 4: zoom.
void lips_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto& source = args.textures[0];
    const auto centre = args.buffers[0].load<float2>();
    const auto size = args.buffers[1].load<float2>();
    const auto warp = warp::LipsWarp::fuller(centre.x, centre.y, size.x, size.y,
                                             args.buffers[2].load<float>(), args.buffers[3].load<float>(),
                                             args.buffers[4].load<float>(), source.width, source.height);
    warp::warpSpan(source, span, out, warp);
}

// Bytes 0: centre (x, y from the top) and 1: size, in fractions of the image;
// 2: rotation (radians, clockwise on screen); 3: amount; 4: curve; 5: zoom.
void waist_rotation_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto& source = args.textures[0];
    const auto centre = args.buffers[0].load<float2>();
    const auto size = args.buffers[1].load<float2>();
    const auto warp = warp::BoxWarp::squeeze(
        centre.x, centre.y, size.x, size.y, args.buffers[2].load<float>(), args.buffers[3].load<float>(),
        args.buffers[4].load<float>(), args.buffers[5].load<float>(), source.width, source.height);
    warp::warpSpan(source, span, out, warp);
}

void hips_rotation_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto& source = args.textures[0];
    const auto centre = args.buffers[0].load<float2>();
    const auto size = args.buffers[1].load<float2>();
    const auto warp = warp::BoxWarp::widen(centre.x, centre.y, size.x, size.y, args.buffers[2].load<float>(),
                                           args.buffers[3].load<float>(), args.buffers[4].load<float>(),
                                           args.buffers[5].load<float>(), source.width, source.height);
    warp::warpSpan(source, span, out, warp);
}

const Registration lipsVertex("lips_vertex", &lips_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration lipsFragment("lips_fragment", &lips_fragment, kQuadVaryings,
                                {texture(0), sampler(0), bytes(0, 8), bytes(1, 8), bytes(2, 4), bytes(3, 4),
                                 bytes(4, 4)});
const Registration waistVertex("waist_vertex", &waist_vertex, kQuadVaryings,
                               {perVertex(0, 8), perVertex(1, 8)});
const Registration waistFragment("waist_rotation_fragment", &waist_rotation_fragment, kQuadVaryings,
                                 {texture(0), sampler(0), bytes(0, 8), bytes(1, 8), bytes(2, 4), bytes(3, 4),
                                  bytes(4, 4), bytes(5, 4)});
const Registration hipsVertex("hips_vertex", &hips_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration hipsFragment("hips_rotation_fragment", &hips_rotation_fragment, kQuadVaryings,
                                {texture(0), sampler(0), bytes(0, 8), bytes(1, 8), bytes(2, 4), bytes(3, 4),
                                 bytes(4, 4), bytes(5, 4)});

}  // namespace
}  // namespace qmshaders
