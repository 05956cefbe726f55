// The tall, neck and slim tools: the image grows or shrinks along one axis by
// the amount, the band between the two lines taking the change.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"
#include "Quillmoren/Resources/Shaders/StretchWarp.h"

namespace qmshaders {
namespace {

using mtl::shader::Edge;

// The lines are measured from the image's bottom edge, the texture's first
// row. The quad spans the stretched image, so v runs over the new height.
QM_VECTORISED void tall_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount, std::uint32_t* out) {
    const auto& source = args.textures[0];
    const auto u = loadUniforms<TallUniforms>(args);
    // One Stretch per batch, along the height: the lines and amount come from the bound uniforms,
    // and the width is not warped.
    const warp::Stretch stretch(u.top, u.bottom, u.amount, source.height);
    // The quad covers the stretched image, so v scales by the output length: for a source 100 rows
    // high and an amount of 1.5, the length is 150, and v = 0.5 lands at output row 75 before the
    // stretch maps it back to a source row.
    const float width = static_cast<float>(source.width), length = stretch.outputLength();
    forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) {
        // Returning here keeps the row path below from reading ys[0] when the span has no pixels.
        if (span.count <= 0) return;
        float xs[mtl::shader::kMaxSpan], ys[mtl::shader::kMaxSpan];
        for (int i = 0; i < span.count; ++i) {
            const float f = static_cast<float>(i);
            xs[i] = (span.start[0] + span.step[0] * f) * width;
            ys[i] = (span.start[1] + span.step[1] * f) * length;
        }
        // The whole span lies on one row, so the stretch is worked out once and the row's faster
        // sampler is used.
        if (span.step[1] == 0.0f) {
            mtl::shader::sampleRow<Edge::clamp>(source, stretch(ys[0]), xs, span.count, WordSink{pixels});
            return;
        }
        for (int i = 0; i < span.count; ++i) ys[i] = stretch(ys[i]);
        mtl::shader::samplePoints<Edge::clamp>(source, xs, ys, span.count, WordSink{pixels});
    });
}

QM_VECTORISED void slim_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount, std::uint32_t* out) {
    const auto& source = args.textures[0];
    const auto u = loadUniforms<SlimUniforms>(args);
    // The same stretch along the width: x is warped, and y is only scaled to source rows.
    const warp::Stretch stretch(u.left, u.right, u.amount, source.width);
    const float height = static_cast<float>(source.height), length = stretch.outputLength();
    forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) {
        // Where each pixel samples, four at a time; then the samples.
        float xs[mtl::shader::kMaxSpan], ys[mtl::shader::kMaxSpan];
        // The lanes are the offsets of four neighbouring pixels: with i = 4, they stand for pixels
        // 4 to 7, at u0 + du × (4 … 7). The pixels left over after the last full group of four go
        // through the scalar operator below.
        const warp::Lanes lane{0.0f, 1.0f, 2.0f, 3.0f};
        const warp::Lanes u0 = warp::splat<warp::Lanes>(span.start[0]), du = warp::splat<warp::Lanes>(span.step[0]);
        int i = 0;
        for (; i + 4 <= span.count; i += 4) {
            const warp::Lanes x = (u0 + du * (warp::splat<warp::Lanes>(static_cast<float>(i)) + lane)) *
                                  warp::splat<warp::Lanes>(length);
            const warp::Lanes sx = stretch.map(x);
            std::memcpy(&xs[i], &sx, sizeof sx);
        }
        for (; i < span.count; ++i) xs[i] = stretch((span.start[0] + span.step[0] * static_cast<float>(i)) * length);
        // A horizontal span shares one source row, since y is not warped here.
        if (span.step[1] == 0.0f) {
            mtl::shader::sampleRow<Edge::clamp>(source, span.start[1] * height, xs, span.count, WordSink{pixels});
            return;
        }
        for (i = 0; i < span.count; ++i) ys[i] = (span.start[1] + span.step[1] * static_cast<float>(i)) * height;
        mtl::shader::samplePoints<Edge::clamp>(source, xs, ys, span.count, WordSink{pixels});
    });
}

const Registration tallVertex = quadVertexFunction("tall_vertex");
// Declares texture 0 and sampler 0 plus TallUniforms' three 4-byte slots, so loadUniforms may read
// top, bottom and amount without checks.
const Registration tallFragment("tall_fragment", &tall_fragment, kQuadVaryings,
                                withUniforms<TallUniforms>({texture(0), sampler(0)}));
const Registration slimVertex = quadVertexFunction("slim_vertex");
const Registration slimFragment("slim_fragment", &slim_fragment, kQuadVaryings,
                                withUniforms<SlimUniforms>({texture(0), sampler(0)}));

}  // namespace
}  // namespace qmshaders
