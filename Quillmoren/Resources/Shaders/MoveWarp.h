#pragma once

// The move brush of the self-drawing family: the content under a round brush
// pushed by a translation, fully at the centre and fading with the brush
// fall-off (1 − q)², q the squared distance in radii, to nothing with zero
// slope at the radius.
//
// The pass draws into a texture through the plain quad, which turns the rows
// over; the map reads the source's rows mirrored back, so the result keeps
// the source's (bottom-up) row order and successive moves build on each other.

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
        // Across, distances count in heights through the aspect ratio, so the
        // brush is round when the ratio is the source's own.
        const bool active = radius >= 0.5f && (tx_ != 0.0f || ty_ != 0.0f);
        inverseRadius2_ = active ? 1.0f / (radius * radius) : 0.0f;
        xScale2_ = aspect * height_ / w;
        xScale2_ *= xScale2_;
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
    float height_, cx_ = 0, cy_ = 0, tx_ = 0, ty_ = 0, inverseRadius2_ = 0, xScale2_ = 1;
};

}  // namespace qmshaders::warp
