#pragma once

// The warps of the outline boxes: nose and waist draw the content between
// the box's sides toward its centre line, hips push it outward, lips fill out
// under an ellipse. All work in source pixels with y along the texture rows
// (the image's bottom row first) and fade to nothing with zero slope at the
// edge of their reach.

#include <algorithm>
#include <cmath>

#include "Quillmoren/Resources/Shaders/WarpMath.h"

namespace qmshaders::warp {

// The curve offset is a length in fractions of the canvas at zoom 1; at
// zoom z the same outline covers 1 / z as much of the image.
inline float curveInPixels(float curve, float zoom, int width) {
    const float z = finiteOr(zoom, 1.0f) > 0.01f ? zoom : 1.0f;
    return clampf(finiteOr(curve, 0.0f), 0.0f, 1.0f) / z * static_cast<float>(width);
}

// A turned box whose content moves across its centre line. Across the box,
// a pixel at a from the centre line samples at a · (1 + k · ψ · (1 − r²)²),
// r = a / (reach × half-width); along the box ψ is 1 on its middle half and
// falls with a smooth step toward its top and bottom edges, over a length
// that grows with the sideways movement, so the sides bend gently where the
// effect ends instead of jogging (a strong effect reaches a little past the
// box's ends). Content near the
// sides (where the outline's curves lie) moves most; the derivative across,
// 1 + k ψ (1 − r²)(1 − 5r²), stays positive while −1 < k < 1.25, and
// nothing moves along the box, so the map never folds.
class BoxWarp {
public:
    // How far beyond each side the effect reaches, in half-widths of the box.
    static constexpr float kSideReach = 2.0f;
    // The middle part of the box's height where the effect is whole, and the
    // least length of the fade beyond it: half the box's half-height, or
    // twice the largest sideways movement (for a gentle bend).
    static constexpr float kAlongPlateau = 0.5f, kFadePerMovement = 2.0f;
    // Full-amount strengths: the waist's sides move in by about an eighth of
    // the box's width; the hips' out by about a tenth.
    static constexpr float kSqueezeAtFullAmount = 0.4f, kWidenAtFullAmount = 0.3f;

    // Nose and waist: `centreFromTop` and the size in fractions of the image,
    // `rotation` clockwise on screen in radians, `amount` 0 … 1, `curve` the
    // outward flare of the sides toward the box's bottom edge (the nose's wings).
    static BoxWarp squeeze(float centreX, float centreFromTop, float width, float height, float rotation,
                           float amount, float curve, float zoom, int sourceWidth, int sourceHeight) {
        return BoxWarp(centreX, centreFromTop, width, height, rotation, kSqueezeAtFullAmount * unit(amount),
                       curveInPixels(curve, zoom, sourceWidth), sourceWidth, sourceHeight);
    }
    // Hips: the same box, the content pushed outward.
    static BoxWarp widen(float centreX, float centreFromTop, float width, float height, float rotation,
                         float amount, float curve, float zoom, int sourceWidth, int sourceHeight) {
        return BoxWarp(centreX, centreFromTop, width, height, rotation, -kWidenAtFullAmount * unit(amount),
                       curveInPixels(curve, zoom, sourceWidth), sourceWidth, sourceHeight);
    }

    // Outside the reach every factor is 0 and the pixel stays exactly put.
    template <typename T>
    void map(T x, T y, T& sx, T& sy) const {
        const T dx = x - cx_, dy = y - cy_;
        // Box axes: `a` across (to the box's right), `b` along (to its top).
        // A clockwise turn on screen is a clockwise turn here too, and with
        // y pointing up that is a negative angle.
        const T a = dx * cos_ - dy * sin_;
        const T b = dx * sin_ + dy * cos_;
        const T along = maxOf(b, -b) - alongPlateau_;
        // Without a flare the half-width is the box's (the same value the sum gives).
        const T halfWidth = flare_ == 0.0f ? splat<T>(halfWidth_)
                                           : halfWidth_ + flare_ * smoothstep01(-b * inverseHalfHeight_);
        const T r = a / (halfWidth * kSideReach);
        const T m = k_ * (1.0f - smoothstep01(along * inverseFade_)) * falloff(r * r);
        const T da = a * m;
        sx = x + da * cos_;
        sy = y - da * sin_;
    }
    void operator()(float x, float y, float& sx, float& sy) const { map(x, y, sx, sy); }
    // The row's stretch inside the (padded) turned box of the reach: across,
    // the side reach of the widest half-width; along, the plateau and the fade.
    RowReach reachOnRow(float y) const {
        if (k_ == 0.0f) return RowReach::none();
        const double dy = static_cast<double>(y) - cy_;
        double lo = -1e30, hi = 1e30;
        // Where |c·dx + d| ≤ reach.
        const auto within = [&](double c, double d, double reach) {
            if (std::fabs(c) < 1e-9) {
                if (std::fabs(d) > reach) lo = 1.0, hi = 0.0;
                return;
            }
            const double a = (-reach - d) / c, b = (reach - d) / c;
            lo = std::max(lo, std::min(a, b));
            hi = std::min(hi, std::max(a, b));
        };
        within(cos_, -dy * sin_, padded(kSideReach * (static_cast<double>(halfWidth_) + flare_)));
        within(sin_, dy * cos_, padded(static_cast<double>(alongPlateau_) + 1.0 / inverseFade_));
        if (lo > hi) return RowReach::none();
        return {static_cast<float>(cx_ + lo), static_cast<float>(cx_ + hi)};
    }

private:
    BoxWarp(float centreX, float centreFromTop, float width, float height, float rotation, float k,
            float flare, int sourceWidth, int sourceHeight) {
        const float w = static_cast<float>(sourceWidth), h = static_cast<float>(sourceHeight);
        cx_ = finiteOr(centreX, 0.0f) * w;
        cy_ = (1.0f - finiteOr(centreFromTop, 0.0f)) * h;
        halfWidth_ = finiteOr(width, 0.0f) * w * 0.5f;
        const float halfHeight = finiteOr(height, 0.0f) * h * 0.5f;
        const float angle = finiteOr(rotation, 0.0f);
        cos_ = std::cos(angle);
        sin_ = std::sin(angle);
        flare_ = flare;
        // A box smaller than a pixel has no effect: k stays 0, and every
        // factor below then gives exactly 0.
        const bool active = k != 0.0f && halfWidth_ >= 0.5f && halfHeight >= 0.5f;
        k_ = active ? k : 0.0f;
        inverseHalfHeight_ = active ? 1.0f / halfHeight : 0.0f;
        alongPlateau_ = kAlongPlateau * halfHeight;
        const float movement = (k_ < 0.0f ? -k_ : k_) * halfWidth_;
        const float fade = std::max((1.0f - kAlongPlateau) * halfHeight, kFadePerMovement * movement);
        inverseFade_ = active ? 1.0f / fade : 0.0f;
    }
    static float unit(float amount) { return clampf(finiteOr(amount, 0.0f), 0.0f, 1.0f); }

    float cx_ = 0, cy_ = 0, halfWidth_ = 0, inverseHalfHeight_ = 0, cos_ = 1, sin_ = 0, flare_ = 0, k_ = 0;
    float alongPlateau_ = 0, inverseFade_ = 0;
};

// The lips: the content under the ellipse of the (upright) box grows about
// its centre, most in the middle, fading to nothing a little beyond the box.
// An isotropic bulge in coordinates scaled to the ellipse (the radial map of
// the circular warp), so it never folds.
class LipsWarp {
public:
    // The ellipse reaches this far beyond the box, in half-sizes, plus the curve offset.
    static constexpr float kReach = 1.3f;
    // Centre scale at full amount: 1 / (1 − 0.28) ≈ 1.39.
    static constexpr float kFullerAtFullAmount = 0.28f;

    // `centreFromBottom`: the lips' centre is measured from the image's bottom edge.
    static LipsWarp fuller(float centreX, float centreFromBottom, float width, float height, float amount,
                           float curve, float zoom, int sourceWidth, int sourceHeight) {
        LipsWarp warp;
        const float w = static_cast<float>(sourceWidth), h = static_cast<float>(sourceHeight);
        const float margin = curveInPixels(curve, zoom, sourceWidth);
        warp.cx_ = finiteOr(centreX, 0.0f) * w;
        warp.cy_ = finiteOr(centreFromBottom, 0.0f) * h;
        const float ex = finiteOr(width, 0.0f) * w * 0.5f * kReach + margin;
        const float ey = finiteOr(height, 0.0f) * h * 0.5f * kReach + margin;
        const float c = -kFullerAtFullAmount * clampf(finiteOr(amount, 0.0f), 0.0f, 1.0f);
        if (c != 0.0f && ex >= 0.5f && ey >= 0.5f) {
            warp.c_ = c;
            warp.inverseX2_ = 1.0f / (ex * ex);
            warp.inverseY2_ = 1.0f / (ey * ey);
        }
        return warp;
    }

    // Beyond the ellipse the factor is 0 and the pixel stays exactly put.
    template <typename T>
    void map(T x, T y, T& sx, T& sy) const {
        const T dx = x - cx_, dy = y - cy_;
        const T q = dx * dx * inverseX2_ + dy * dy * inverseY2_;
        const T m = c_ * falloff(q);
        sx = x + dx * m;
        sy = y + dy * m;
    }
    void operator()(float x, float y, float& sx, float& sy) const { map(x, y, sx, sy); }
    // The chord of the (padded) ellipse on the row at y.
    RowReach reachOnRow(float y) const {
        if (c_ == 0.0f) return RowReach::none();
        const double ex = padded(1.0 / std::sqrt(static_cast<double>(inverseX2_))),
                     ey = padded(1.0 / std::sqrt(static_cast<double>(inverseY2_)));
        const double dy = (static_cast<double>(y) - cy_) / ey, rest = 1.0 - dy * dy;
        if (!(rest > 0.0)) return RowReach::none();
        const double half = ex * std::sqrt(rest);
        return {static_cast<float>(cx_ - half), static_cast<float>(cx_ + half)};
    }

private:
    float cx_ = 0, cy_ = 0, inverseX2_ = 0, inverseY2_ = 0, c_ = 0;
};

}  // namespace qmshaders::warp
