// The tall, neck and slim tools: the image grows or shrinks along one axis by
// the amount, the band between the two lines taking the change.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"
#include "Quillmoren/Resources/Shaders/StretchWarp.h"

namespace qmshaders {
namespace {

// The lines are measured from the image's bottom edge, the texture's first
// row. The quad spans the stretched image, so v runs over the new height.
void tall_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto& source = args.textures[0];
    const auto u = loadUniforms<TallUniforms>(args);
    const warp::Stretch stretch(u.top, u.bottom, u.amount, source.height);
    const float width = static_cast<float>(source.width), length = stretch.outputLength();
    const float u0 = span.start[0], v0 = span.start[1], du = span.step[0], dv = span.step[1];
    if (dv == 0.0f) {
        const warp::RowSampler row(source, stretch(v0 * length));
        for (int i = 0; i < span.count; ++i) {
            const auto c = row.at((u0 + du * static_cast<float>(i)) * width);
            std::memcpy(&out[i], &c, sizeof c);
        }
        return;
    }
    for (int i = 0; i < span.count; ++i) {
        const float f = static_cast<float>(i);
        const auto c = warp::sampleClamped(source, (u0 + du * f) * width, stretch((v0 + dv * f) * length));
        std::memcpy(&out[i], &c, sizeof c);
    }
}

void slim_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto& source = args.textures[0];
    const auto u = loadUniforms<SlimUniforms>(args);
    const warp::Stretch stretch(u.left, u.right, u.amount, source.width);
    const float height = static_cast<float>(source.height), length = stretch.outputLength();
    const float u0 = span.start[0], v0 = span.start[1], du = span.step[0], dv = span.step[1];
    if (dv == 0.0f) {
        // Where each pixel samples, four at a time; then the samples.
        float xs[mtl::shader::kMaxSpan];
        const warp::Lanes lane{0.0f, 1.0f, 2.0f, 3.0f};
        int i = 0;
        for (; i + 4 <= span.count; i += 4) {
            const warp::Lanes x =
                (warp::splat<warp::Lanes>(u0) +
                 warp::splat<warp::Lanes>(du) * (warp::splat<warp::Lanes>(static_cast<float>(i)) + lane)) *
                warp::splat<warp::Lanes>(length);
            const warp::Lanes sx = stretch.map(x);
            std::memcpy(&xs[i], &sx, sizeof sx);
        }
        for (; i < span.count; ++i) xs[i] = stretch.map((u0 + du * static_cast<float>(i)) * length);
        const warp::RowSampler row(source, v0 * height);
        for (i = 0; i < span.count; ++i) {
            const auto c = row.at(xs[i]);
            std::memcpy(&out[i], &c, sizeof c);
        }
        return;
    }
    for (int i = 0; i < span.count; ++i) {
        const float f = static_cast<float>(i);
        const auto c = warp::sampleClamped(source, stretch((u0 + du * f) * length), (v0 + dv * f) * height);
        std::memcpy(&out[i], &c, sizeof c);
    }
}

const Registration tallVertex = quadVertexFunction("tall_vertex");
const Registration tallFragment("tall_fragment", &tall_fragment, kQuadVaryings,
                                withUniforms<TallUniforms>({texture(0), sampler(0)}));
const Registration slimVertex = quadVertexFunction("slim_vertex");
const Registration slimFragment("slim_fragment", &slim_fragment, kQuadVaryings,
                                withUniforms<SlimUniforms>({texture(0), sampler(0)}));

}  // namespace
}  // namespace qmshaders
