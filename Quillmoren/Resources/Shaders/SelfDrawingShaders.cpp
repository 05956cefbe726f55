// The functions of the renderers that draw themselves into a Metal view: one
// vertex stage; each colour adjustment alone through the colour adjustment's
// own pass; the head bulge and the two-way shrink brush through the circular
// warp; and the move brush. Where the family binds what a canvas function
// reads (the plain pass, all five adjustments, the grow brush), that function
// is registered under the family's name beside it.
#include "Quillmoren/Resources/Shaders/BulgeWarp.h"
#include "Quillmoren/Resources/Shaders/ColourAdjustmentPass.h"
#include "Quillmoren/Resources/Shaders/MoveWarp.h"
#include "Quillmoren/Resources/Shaders/SelfDrawingUniforms.h"

namespace qmshaders {
namespace {

// ---- Colour adjustments ----

using MakeAdjustment = colour::Adjustment(float value);
colour::Adjustment brightness(float v) { return {v, 1, 1, 0, 0}; }
colour::Adjustment contrast(float v) { return {1, v, 1, 0, 0}; }
colour::Adjustment saturation(float v) { return {1, 1, v, 0, 0}; }
colour::Adjustment shadows(float v) { return {1, 1, 1, v, 0}; }
colour::Adjustment highlights(float v) { return {1, 1, 1, 0, v}; }

template <MakeAdjustment* make>
QM_VECTORISED void single_adjustment_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                              std::uint32_t* out) {
    adjustSampledSpans(args, spans, spanCount, out, make(loadUniforms<SingleAdjustmentUniforms>(args).value));
}

// ---- Warps ----

// Every span of the batch through one warp of the bound source.
template <typename Warp>
inline void warpSpans(const Arguments& args, const FragmentSpan* spans, int spanCount, std::uint32_t* out,
                      const Warp& warp) {
    forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) {
        warp::warpSpan(args.textures[0], span, pixels, warp);
    });
}

// The head grows its circle's content by the strength: a bulge of 1 + strength.
QM_VECTORISED void view_head_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                      std::uint32_t* out) {
    const auto u = loadUniforms<CircleUniforms>(args);
    const auto& source = args.textures[0];
    warpSpans(args, spans, spanCount, out,
              warp::RadialWarp::bulge(u.centre.x, u.centre.y, u.radius, 1.0f + u.amount, source.width,
                                      source.height));
}

QM_VECTORISED void view_shrink_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                        std::uint32_t* out) {
    const auto u = loadUniforms<DirectedCircleUniforms>(args);
    const auto& source = args.textures[0];
    const auto make = u.grows ? &warp::RadialWarp::grow : &warp::RadialWarp::shrink;
    warpSpans(args, spans, spanCount, out,
              make(u.centre.x, u.centre.y, u.radius, u.strength, source.width, source.height));
}

// ---- The move brush ----

// Most of the picture lies outside the brush: there each pixel is its
// mirrored texel, copied as a run; only the part of a row the brush reaches is
// warped.
QM_VECTORISED void view_move_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                      std::uint32_t* out) {
    const auto& source = args.textures[0];
    const warp::MoveWarp move(loadUniforms<MoveUniforms>(args), source.width, source.height);
    const float width = static_cast<float>(source.width), height = static_cast<float>(source.height);
    forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) {
        const float u = span.start[0], v = span.start[1], du = span.step[0], dv = span.step[1];
        int begin = 0, end = span.count;
        if (dv == 0.0f) move.reachOnRow(v * height, u * width, du * width, span.count, begin, end);
        const auto part = [&](int first, int count, bool reached) {
            if (count <= 0) return;
            const float start[2] = {u + du * static_cast<float>(first), v + dv * static_cast<float>(first)};
            if (!reached) {
                if (const auto* run = mtl::shader::texelRun(source, start[0], 1.0f - start[1], du, 0.0f, count)) {
                    std::memcpy(pixels + first, run, static_cast<std::size_t>(count) * 4);
                    return;
                }
            }
            const FragmentSpan piece{span.x + first, span.y, count, start, span.step};
            warp::warpSpan(source, piece, pixels + first, move);
        };
        part(0, begin, false);
        part(begin, end - begin, true);
        part(end, span.count - end, false);
    });
}

const std::vector<Binding> sourceBindings = {texture(0), sampler(0)};

const Registration vertex = quadVertexFunction("view_quad_vertex");
const Registration brightnessPass("view_brightness_fragment", &single_adjustment_fragment<&brightness>,
                                  kQuadVaryings, withUniforms<SingleAdjustmentUniforms>(sourceBindings));
const Registration contrastPass("view_contrast_fragment", &single_adjustment_fragment<&contrast>, kQuadVaryings,
                                withUniforms<SingleAdjustmentUniforms>(sourceBindings));
const Registration saturationPass("view_saturation_fragment", &single_adjustment_fragment<&saturation>,
                                  kQuadVaryings, withUniforms<SingleAdjustmentUniforms>(sourceBindings));
const Registration shadowsPass("view_shadows_fragment", &single_adjustment_fragment<&shadows>, kQuadVaryings,
                               withUniforms<SingleAdjustmentUniforms>(sourceBindings));
const Registration highlightsPass("view_highlights_fragment", &single_adjustment_fragment<&highlights>,
                                  kQuadVaryings, withUniforms<SingleAdjustmentUniforms>(sourceBindings));
const Registration headPass("view_head_fragment", &view_head_fragment, kQuadVaryings,
                            withUniforms<CircleUniforms>(sourceBindings));
const Registration shrinkPass("view_shrink_fragment", &view_shrink_fragment, kQuadVaryings,
                              withUniforms<DirectedCircleUniforms>(sourceBindings));
const Registration movePass("view_move_fragment", &view_move_fragment, kQuadVaryings,
                            withUniforms<MoveUniforms>(sourceBindings));

}  // namespace
}  // namespace qmshaders
