#pragma once

// What every warp shares: smooth fall-off profiles, sampling with the
// coordinate held on the texel centres, and the loop that colours a span by
// asking a warp where each pixel comes from.
//
// Warps work in pixels of the source texture, x to the right and y along the
// texture's rows (y = 0 at its first row, which is the image's bottom row), so
// shapes stay true on images of any aspect ratio whatever the target's size.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/mtl/Sampling.h"
#include "platform/mtl/ShaderInterface.h"

namespace qmshaders::warp {

using mtl::shader::FragmentSpan;
using mtl::shader::TextureArgument;

// Four floats in one register: a span's coordinates are worked out four
// pixels at a time. The helpers below do the same on one float and on four
// lanes, so each warp's map is written once, as a template, without branches.
typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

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

// Where the pixels of a span lie in source pixels (texel centres at i + ½):
// the span's coordinates are those of the quad (u, v in 0 … 1 over the
// source), so previews and texture passes of any size ask the same questions.
template <typename Map>
inline void spanPoints(const TextureArgument& source, const FragmentSpan& span, float* xs, float* ys, const Map& map) {
    const Lanes width = splat<Lanes>(static_cast<float>(source.width)),
                height = splat<Lanes>(static_cast<float>(source.height));
    const Lanes lane{0.0f, 1.0f, 2.0f, 3.0f};
    const Lanes u0 = splat<Lanes>(span.start[0]), v0 = splat<Lanes>(span.start[1]);
    const Lanes du = splat<Lanes>(span.step[0]), dv = splat<Lanes>(span.step[1]);
    int i = 0;
    for (; i + 4 <= span.count; i += 4) {
        const Lanes f = splat<Lanes>(static_cast<float>(i)) + lane;
        const Lanes x = (u0 + du * f) * width, y = (v0 + dv * f) * height;
        Lanes sx = x, sy = y;
        map(x, y, sx, sy);
        std::memcpy(&xs[i], &sx, sizeof sx);
        std::memcpy(&ys[i], &sy, sizeof sy);
    }
    for (; i < span.count; ++i) {
        const float f = static_cast<float>(i);
        const float x = (span.start[0] + span.step[0] * f) * static_cast<float>(source.width);
        const float y = (span.start[1] + span.step[1] * f) * static_cast<float>(source.height);
        float sx = x, sy = y;
        map(x, y, sx, sy);
        xs[i] = sx;
        ys[i] = sy;
    }
}

// Bilinear samples at the points, the coordinate held on the centres of the
// outermost texels: a warp that reaches past the edge repeats the edge
// instead of fading to transparent black. Points that share one row (every
// pixel of a row outside the warp's reach) take the row's short path.
inline void sampleClamped(const TextureArgument& source, const float* xs, const float* ys, int count,
                          std::uint32_t* out) {
    if (count <= 0) return;
    int i = 1;
    while (i < count && ys[i] == ys[0]) ++i;
    if (i == count) {
        mtl::shader::sampleRow<mtl::shader::Edge::clamp>(source, ys[0], xs, count, mtl::shader::WordSink{out});
    } else {
        mtl::shader::samplePoints<mtl::shader::Edge::clamp>(source, xs, ys, count, mtl::shader::WordSink{out});
    }
}

// Where on a row a warp may move pixels: beyond lo … hi (source pixels) its
// map is exactly the identity. lo > hi: nowhere. The bounds come with a
// margin, so rounding never puts a moving pixel outside them.
struct RowReach {
    float lo, hi;
    static RowReach none() { return {1.0f, 0.0f}; }
};
// A margin of 2 pixels and 1/256 of the reach's size.
inline double padded(double reach) {
    return reach * (1.0 + 1.0 / 256.0) + 2.0;
}

// The pixels [begin, end) of a span along a row whose x may lie inside the
// reach, with a pixel to spare at either end.
inline std::pair<int, int> indicesWithin(const TextureArgument& source, const FragmentSpan& span, RowReach reach) {
    if (!(reach.lo <= reach.hi)) return {0, 0};
    const double width = source.width, u0 = span.start[0], du = span.step[0];
    if (du == 0.0) {
        const double x = u0 * width;
        return x >= reach.lo - 1.0 && x <= reach.hi + 1.0 ? std::pair{0, span.count} : std::pair{0, 0};
    }
    double first = (reach.lo / width - u0) / du, last = (reach.hi / width - u0) / du;
    if (first > last) std::swap(first, last);
    const auto index = [&](double i) { return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(span.count))); };
    return {index(std::floor(first) - 1.0), index(std::ceil(last) + 2.0)};
}

// Colours a span: for each pixel, `warp.map(x, y, sx, sy)` turns its place in
// source pixels into the place it samples. On a row, a warp that knows its
// reach maps only the pixels inside it; those outside read their own texels.
template <typename Warp>
inline void warpSpan(const TextureArgument& source, const FragmentSpan& span, std::uint32_t* out, const Warp& warp) {
    float xs[mtl::shader::kMaxSpan], ys[mtl::shader::kMaxSpan];
    const auto moved = [&](auto x, auto y, auto& sx, auto& sy) { warp.map(x, y, sx, sy); };
    if constexpr (requires { warp.reachOnRow(0.0f); }) {
        if (span.step[1] == 0.0f && span.count > 0) {
            spanPoints(source, span, xs, ys, [](auto, auto, auto&, auto&) {});
            const float row = ys[0];
            const RowReach reach = warp.reachOnRow(row);
            auto [begin, end] = indicesWithin(source, span, reach);
            // Mapped in the same groups of four as a whole span is.
            const int tail = span.count - span.count % 4;
            begin = begin < tail ? begin & ~3 : begin;
            end = end < tail ? (end + 3) & ~3 : end;
            int i = begin;
            for (; i + 4 <= end && i < tail; i += 4) {
                Lanes x, y, sx, sy;
                std::memcpy(&x, &xs[i], sizeof x);
                std::memcpy(&y, &ys[i], sizeof y);
                sx = x, sy = y;
                moved(x, y, sx, sy);
                std::memcpy(&xs[i], &sx, sizeof sx);
                std::memcpy(&ys[i], &sy, sizeof sy);
            }
            for (; i < end; ++i) moved(xs[i], ys[i], xs[i], ys[i]);
            using mtl::shader::Edge;
            using mtl::shader::WordSink;
            mtl::shader::sampleRow<Edge::clamp>(source, row, xs, begin, WordSink{out});
            sampleClamped(source, xs + begin, ys + begin, end - begin, out + begin);
            mtl::shader::sampleRow<Edge::clamp>(source, row, xs + end, span.count - end, WordSink{out + end});
            return;
        }
    }
    spanPoints(source, span, xs, ys, moved);
    sampleClamped(source, xs, ys, span.count, out);
}

}  // namespace qmshaders::warp
