// The circle warps: the head, eye and breast bulge, where the image under a
// circle grows or shrinks about its centre by the amount, and the shrink and
// grow brushes, which draw it smaller toward the centre or larger by the
// strength.
#include "Quillmoren/Resources/Shaders/BulgeWarp.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

using MakeWarp = warp::RadialWarp(float centreX, float centreFromTop, float radius, float amount, int width,
                                  int height);

// The source size comes from the bound texture, so the bulge's preview
// (which binds no size) and its texture passes shape the effect alike.
template <MakeWarp* makeWarp>
QM_VECTORISED void circle_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                   std::uint32_t* out) {
    const auto uniforms = loadUniforms<CircleUniforms>(args);
    const auto& source = args.textures[0];
    const auto warp = makeWarp(uniforms.centre.x, uniforms.centre.y, uniforms.radius, uniforms.amount, source.width,
                               source.height);
    forEachSpan(spans, spanCount, out,
                [&](const FragmentSpan& span, std::uint32_t* pixels) { warp::warpSpan(source, span, pixels, warp); });
}

const Registration headVertex = quadVertexFunction("head_vertex");
const Registration headFragment("head_fragment", &circle_fragment<&warp::RadialWarp::bulge>, kQuadVaryings,
                                withUniforms<CircleUniforms>({texture(0), sampler(0)}));
const Registration shrinkVertex = quadVertexFunction("shrink_vertex");
const Registration shrinkFragment("shrink_fragment", &circle_fragment<&warp::RadialWarp::shrink>,
                                  kQuadVaryings, withUniforms<CircleUniforms>({texture(0), sampler(0)}));
const Registration growVertex = quadVertexFunction("grow_vertex");
const Registration growFragment("grow_fragment", &circle_fragment<&warp::RadialWarp::grow>, kQuadVaryings,
                                withUniforms<CircleUniforms>({texture(0), sampler(0)}));
// The same brush for the grow renderer that draws itself into a Metal view.
const Registration viewGrowFragment("view_grow_fragment", &circle_fragment<&warp::RadialWarp::grow>, kQuadVaryings,
                                    withUniforms<CircleUniforms>({texture(0), sampler(0)}));

}  // namespace
}  // namespace qmshaders
