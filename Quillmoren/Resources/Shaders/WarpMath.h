#pragma once

// What every warp shares: smooth fall-off profiles, sampling with the
// coordinate held on the texel centres, and the loop that colours a span by
// asking a warp where each pixel comes from.
//
// Warps work in pixels of the source texture, x to the right and y along the
// texture's rows (y = 0 at its first row, which is the image's bottom row), so
// shapes stay true on images of any aspect ratio whatever the target's size.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/mtl/ShaderInterface.h"

namespace qmshaders::warp {

using mtl::shader::float4;
using mtl::shader::FragmentSpan;
using mtl::shader::Int4;
using mtl::shader::TextureArgument;
using mtl::shader::Vec4;

// Four floats in one register: a span's coordinates are worked out four
// pixels at a time. The helpers below do the same on one float and on four
// lanes, so each warp's map is written once, as a template, without branches.
typedef float Lanes __attribute__((vector_size(16)));

template <typename T>
T splat(float s);
template <>
inline float splat<float>(float s) {
    return s;
}
template <>
inline Lanes splat<Lanes>(float s) {
    return Lanes{s, s, s, s};
}
// NaN in `a` gives `b`.
inline float maxOf(float a, float b) {
    return a > b ? a : b;
}
inline Lanes maxOf(Lanes a, Lanes b) {
    return a > b ? a : b;
}
inline float minOf(float a, float b) {
    return a < b ? a : b;
}
inline Lanes minOf(Lanes a, Lanes b) {
    return a < b ? a : b;
}
inline float select(bool condition, float a, float b) {
    return condition ? a : b;
}
inline Lanes select(Int4 condition, Lanes a, Lanes b) {
    return condition ? a : b;
}
inline float squareRoot(float v) {
    return std::sqrt(v);
}
inline Lanes squareRoot(Lanes v) {
#if defined(__SSE__)
    return __builtin_ia32_sqrtps(v);
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Falls from 1 at q = 0 to 0 at q = 1 and stays 0 beyond (also for NaN),
// with zero slope at q = 1 in the distance √q: (1 − q)² of a squared distance q.
template <typename T>
inline T falloff(T q) {
    const T t = maxOf(splat<T>(1.0f) - q, splat<T>(0.0f));
    return t * t;
}

// 0 below 0 (and for NaN), 1 above 1, 3t² − 2t³ between.
template <typename T>
inline T smoothstep01(T t) {
    t = minOf(maxOf(t, splat<T>(0.0f)), splat<T>(1.0f));
    return t * t * (3.0f - 2.0f * t);
}

// A finite value, or the fallback for NaN and infinities.
inline float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}
inline float clampf(float v, float lo, float hi) {
    return v > lo ? (v < hi ? v : hi) : lo;
}

// Bilinear sample at pixel coordinates (texel centres at i + ½), with the
// coordinate clamped to the centres of the outermost texels: a warp that
// reaches past the edge repeats the edge instead of fading to transparent
// black. R, G, B, A in 0 … 1; a coordinate on a texel centre gives that texel
// exactly.
inline Vec4 sampleClamped(const TextureArgument& t, float x, float y) {
    constexpr float kScale = 1.0f / 255.0f;
    const float maxX = static_cast<float>(t.width) - 0.5f, maxY = static_cast<float>(t.height) - 0.5f;
    x = x > 0.5f ? (x < maxX ? x : maxX) : 0.5f;  // NaN to the low side
    y = y > 0.5f ? (y < maxY ? y : maxY) : 0.5f;
    const float sx = x - 0.5f, sy = y - 0.5f;  // not negative, so truncation floors
    const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
    const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
    const int y1 = y0 + 1 < t.height ? y0 + 1 : y0;
    const std::uint8_t* row0 = t.data + static_cast<std::size_t>(y0) * t.bytesPerRow;
    const std::uint8_t* row1 = t.data + static_cast<std::size_t>(y1) * t.bytesPerRow;
    Vec4 t00, t10, t01, t11;
    if (x0 + 1 < t.width) {
        mtl::shader::texelPairBGRA(row0 + static_cast<std::size_t>(x0) * 4, t00, t10);
        mtl::shader::texelPairBGRA(row1 + static_cast<std::size_t>(x0) * 4, t01, t11);
    } else {
        t00 = t10 = mtl::shader::texelBGRA(row0 + static_cast<std::size_t>(x0) * 4);
        t01 = t11 = mtl::shader::texelBGRA(row1 + static_cast<std::size_t>(x0) * 4);
    }
    const float gx = 1.0f - fx, gy = 1.0f - fy;
    const Vec4 c = (t00 * gx + t10 * fx) * gy + (t01 * gx + t11 * fx) * fy;
    return __builtin_shuffle(c, Int4{2, 1, 0, 3}) * kScale;
}

// Bilinear samples along one row position y (pixel coordinates, clamped to
// the texel centres like sampleClamped, with the same results): the two rows
// and their weights are found once, so each sample costs one pair of taps.
class RowSampler {
public:
    RowSampler(const TextureArgument& t, float y)
        : width_(t.width), maxX_(static_cast<float>(t.width) - 0.5f) {
        const float maxY = static_cast<float>(t.height) - 0.5f;
        y = y > 0.5f ? (y < maxY ? y : maxY) : 0.5f;
        const float sy = y - 0.5f;
        const int y0 = static_cast<int>(sy);
        fy_ = sy - static_cast<float>(y0);
        const int y1 = y0 + 1 < t.height ? y0 + 1 : y0;
        row0_ = t.data + static_cast<std::size_t>(y0) * t.bytesPerRow;
        row1_ = t.data + static_cast<std::size_t>(y1) * t.bytesPerRow;
    }

    Vec4 at(float x) const {
        constexpr float kScale = 1.0f / 255.0f;
        x = x > 0.5f ? (x < maxX_ ? x : maxX_) : 0.5f;
        const float sx = x - 0.5f;
        const int x0 = static_cast<int>(sx);
        const float fx = sx - static_cast<float>(x0);
        Vec4 t00, t10, t01, t11;
        if (x0 + 1 < width_) {
            mtl::shader::texelPairBGRA(row0_ + static_cast<std::size_t>(x0) * 4, t00, t10);
            mtl::shader::texelPairBGRA(row1_ + static_cast<std::size_t>(x0) * 4, t01, t11);
        } else {
            t00 = t10 = mtl::shader::texelBGRA(row0_ + static_cast<std::size_t>(x0) * 4);
            t01 = t11 = mtl::shader::texelBGRA(row1_ + static_cast<std::size_t>(x0) * 4);
        }
        const float gx = 1.0f - fx, gy = 1.0f - fy_;
        const Vec4 c = (t00 * gx + t10 * fx) * gy + (t01 * gx + t11 * fx) * fy_;
        return __builtin_shuffle(c, Int4{2, 1, 0, 3}) * kScale;
    }

private:
    const std::uint8_t* row0_;
    const std::uint8_t* row1_;
    float fy_;
    int width_;
    float maxX_;
};

// Colours a span: for each pixel, `warp.map(x, y, sx, sy)` turns its place in
// source pixels into the place it samples. The span's coordinates are those
// of the quad (u, v in 0 … 1 over the source), so previews and texture
// passes of any size ask the same warp the same questions. Pixels the warp
// leaves on their row (all of them outside its reach) take the row sampler.
template <typename Warp>
inline void warpSpan(const TextureArgument& source, const FragmentSpan& span, float4* out, const Warp& warp) {
    const float width = static_cast<float>(source.width), height = static_cast<float>(source.height);
    const float u0 = span.start[0], v0 = span.start[1], du = span.step[0], dv = span.step[1];
    if (dv != 0.0f) {
        for (int i = 0; i < span.count; ++i) {
            const float f = static_cast<float>(i);
            const float x = (u0 + du * f) * width, y = (v0 + dv * f) * height;
            float sx = x, sy = y;
            warp.map(x, y, sx, sy);
            const Vec4 c = sampleClamped(source, sx, sy);
            std::memcpy(&out[i], &c, sizeof c);
        }
        return;
    }
    // Where every pixel samples first, four at a time; then the samples.
    const float y = v0 * height;
    float xs[mtl::shader::kMaxSpan], ys[mtl::shader::kMaxSpan];
    const Lanes lane{0.0f, 1.0f, 2.0f, 3.0f}, row4 = splat<Lanes>(y);
    int i = 0;
    for (; i + 4 <= span.count; i += 4) {
        const Lanes x = (splat<Lanes>(u0) + splat<Lanes>(du) * (splat<Lanes>(static_cast<float>(i)) + lane)) *
                        splat<Lanes>(width);
        Lanes sx = x, sy = row4;
        warp.map(x, row4, sx, sy);
        std::memcpy(&xs[i], &sx, sizeof sx);
        std::memcpy(&ys[i], &sy, sizeof sy);
    }
    for (; i < span.count; ++i) {
        const float x = (u0 + du * static_cast<float>(i)) * width;
        float sx = x, sy = y;
        warp.map(x, y, sx, sy);
        xs[i] = sx;
        ys[i] = sy;
    }
    const RowSampler row(source, y);
    for (int i = 0; i < span.count; ++i) {
        const Vec4 c = ys[i] == y ? row.at(xs[i]) : sampleClamped(source, xs[i], ys[i]);
        std::memcpy(&out[i], &c, sizeof c);
    }
}

}  // namespace qmshaders::warp
