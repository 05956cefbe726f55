#pragma once

// The move brush of the self-drawing family: the content under a round brush
// pushed by a translation, fully at the centre and fading with the brush
// fall-off (1 − q)², q the squared distance in radii, to nothing with zero
// slope at the radius.
//
// The pass draws into a texture through the plain quad, which turns the rows
// over; the map reads the source's rows mirrored back, so the result keeps
// the source's (bottom-up) row order and successive moves build on each other.

#include <cmath>

#include "Quillmoren/Resources/Shaders/SelfDrawingUniforms.h"
#include "Quillmoren/Resources/Shaders/WarpMath.h"

namespace qmshaders::warp {

class MoveWarp {
public:
    // The uniforms' fractions turned into pixels of a width × height source.
    MoveWarp(const MoveUniforms& u, int width, int height) : height_(static_cast<float>(height)) {
        const float w = static_cast<float>(width);
        const float aspect = finiteOr(u.aspectRatio, 1.0f);
        const float radius = finiteOr(u.touchRadius, 0.0f) * height_;
        const float sign = u.pushes ? 1.0f : -1.0f;
        cx_ = finiteOr(u.touchPoint.x, 0.0f) * w;
        cy_ = finiteOr(u.touchPoint.y, 0.0f) * height_;
        tx_ = sign * finiteOr(u.translation.x, 0.0f) * w;
        ty_ = sign * finiteOr(u.translation.y, 0.0f) * height_;
        // Without a reach of half a pixel nothing moves (a zero radius must
        // not read as a weight of 1 everywhere, which would shift the image).
        const bool active = radius >= 0.5f && (tx_ != 0.0f || ty_ != 0.0f);
        if (!active) tx_ = ty_ = 0.0f;
        radius_ = active ? radius : 0.0f;
        inverseRadius2_ = active ? 1.0f / (radius * radius) : 0.0f;
        // Across, distances count in heights through the aspect ratio, so the
        // brush is round when the ratio is the source's own.
        xScale_ = aspect * height_ / w;
        xScale2_ = xScale_ * xScale_;
    }

    // The pixels [begin, end) of `count` at x = x0 + i · dx on the row y that
    // the brush may reach; the others keep their (mirrored) texel.
    void reachOnRow(float y, float x0, float dx, int count, int& begin, int& end) const {
        begin = 0;
        end = count;
        const float dy = y - cy_, room = radius_ * radius_ - dy * dy;
        if (!(room > 0.0f)) {
            end = 0;  // a row the brush misses, or no brush
            return;
        }
        const float xScale = std::fabs(xScale_);
        if (!(dx > 0.0f) || !(xScale > 0.0f)) return;
        const float halfWidth = std::sqrt(room) / xScale;
        // A pixel more on each side keeps rounding on the safe side.
        const float first = std::floor((cx_ - halfWidth - x0) / dx) - 1.0f;
        const float last = std::ceil((cx_ + halfWidth - x0) / dx) + 2.0f;
        begin = static_cast<int>(clampf(first, 0.0f, static_cast<float>(count)));
        end = static_cast<int>(clampf(last, static_cast<float>(begin), static_cast<float>(count)));
    }

    // (x, y): the target pixel, y from the image's top edge (the quad's v
    // over the source's height); (sx, sy): where it reads the source, y
    // along its rows.
    template <typename T>
    void map(T x, T y, T& sx, T& sy) const {
        const T dx = x - cx_, dy = y - cy_;
        const T q = (dx * dx * xScale2_ + dy * dy) * inverseRadius2_;
        const T weight = select(q >= splat<T>(1.0f), splat<T>(0.0f), falloff(q));
        sx = x - tx_ * weight;
        sy = height_ - (y - ty_ * weight);
    }

private:
    float height_, cx_ = 0, cy_ = 0, tx_ = 0, ty_ = 0, radius_ = 0, inverseRadius2_ = 0, xScale_ = 1, xScale2_ = 1;
};

}  // namespace qmshaders::warp
