// The outline-box tools: nose and waist draw the content between the box's
// sides toward its centre line, hips push it outward, lips fill out.
#include "Quillmoren/Resources/Shaders/RegionWarp.h"
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

// Builds one LipsWarp per call from the uniforms and the source's size, then runs it over every
// span; u.centre.y goes in as a distance from the image's bottom edge.
QM_VECTORISED void lips_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount, std::uint32_t* out) {
    const auto& source = args.textures[0];
    const auto u = loadUniforms<LipsUniforms>(args);
    const auto warp = warp::LipsWarp::fuller(u.centre.x, u.centre.y, u.size.x, u.size.y, u.amount, u.curve,
                                             u.zoom, source.width, source.height);
    forEachSpan(spans, spanCount, out,
                [&](const FragmentSpan& span, std::uint32_t* pixels) { warp::warpSpan(source, span, pixels, warp); });
}

using MakeBoxWarp = warp::BoxWarp(float centreX, float centreFromTop, float width, float height,
                                  float rotation, float amount, float curve, float zoom, int sourceWidth,
                                  int sourceHeight);

// One body serves both turned-box tools: the factory chosen at compile time sets the sign of the
// strength, so squeeze draws content toward the centre line and widen pushes it out.
template <MakeBoxWarp* makeWarp>
QM_VECTORISED void turned_box_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                       std::uint32_t* out) {
    const auto& source = args.textures[0];
    const auto u = loadUniforms<TurnedBoxUniforms>(args);
    // Unlike the lips, u.centre.y is read here as a distance from the image's top edge; the box's
    // position, rotation and reach are fixed once for the whole call.
    const auto warp = makeWarp(u.centre.x, u.centre.y, u.size.x, u.size.y, u.rotation, u.amount, u.curve,
                               u.zoom, source.width, source.height);
    forEachSpan(spans, spanCount, out,
                [&](const FragmentSpan& span, std::uint32_t* pixels) { warp::warpSpan(source, span, pixels, warp); });
}

// Each tool pairs the plain quad vertex function with its own fragment function, whose bindings
// add the uniforms after texture 0 and sampler 0.
const Registration lipsVertex = quadVertexFunction("lips_vertex");
const Registration lipsFragment("lips_fragment", &lips_fragment, kQuadVaryings,
                                withUniforms<LipsUniforms>({texture(0), sampler(0)}));
const Registration waistVertex = quadVertexFunction("waist_vertex");
// Waist and hips share TurnedBoxUniforms and differ only in which factory the template is given.
const Registration waistFragment("waist_rotation_fragment", &turned_box_fragment<&warp::BoxWarp::squeeze>,
                                 kQuadVaryings, withUniforms<TurnedBoxUniforms>({texture(0), sampler(0)}));
const Registration hipsVertex = quadVertexFunction("hips_vertex");
const Registration hipsFragment("hips_rotation_fragment", &turned_box_fragment<&warp::BoxWarp::widen>,
                                kQuadVaryings, withUniforms<TurnedBoxUniforms>({texture(0), sampler(0)}));

}  // namespace
}  // namespace qmshaders
