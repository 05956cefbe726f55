#pragma once

// The circular warp of the head, eye and breast tools and of the shrink and
// grow brushes: the image inside a circle is scaled about its centre.
//
// In units of the reach R, a pixel at distance ρ from the centre samples the
// source at distance ρ + c · P(ρ). P(ρ) = ρ on a plateau up to ρ0: content
// there is scaled uniformly by 1 / (1 + c), so a head or an eye keeps its
// shape. Over the ring from ρ0 to 1 the slope P' falls from 1 and comes back
// to 0 as (1 − t)(1 − βt), t the place in the ring, with β chosen so that P
// reaches 0 at the reach: the displacement ends there with zero slope, and
// the ring takes up the change as evenly as a smooth profile allows.
//
// The map folds nowhere as long as both the tangential factor 1 + c · P/ρ
// and the radial one 1 + c · P' stay positive; P' lies between
// −(1 + β)² / (4β) (−0.58 for ρ0 = 0.15, −1.51 for ρ0 = 0.45) and 1, which
// bounds the amounts below.

#include <cmath>

#include "Quillmoren/Resources/Shaders/WarpMath.h"

namespace qmshaders::warp {

class RadialWarp {
public:
    // The bulge reaches twice the control's radius: the control's circle lies
    // on the plateau of an enlargement, so what the user circled grows as a
    // whole, and the ring outside it takes up the change.
    static constexpr float kBulgeReach = 2.0f;
    // Plateaus, in reaches, of an enlarging and a shrinking bulge and of the
    // brushes. A shrink stretches its ring, so it needs a wider one.
    static constexpr float kEnlargePlateau = 0.45f, kShrinkPlateau = 0.15f, kBrushPlateau = 0.15f;
    // Amounts are held where the map cannot fold.
    static constexpr float kMinimumAmount = 0.5f, kMaximumAmount = 2.0f;
    // Centre scale of a full-strength shrink (1 / 1.6) and grow (1 / 0.62).
    static constexpr float kShrinkAtFullStrength = 0.6f, kGrowAtFullStrength = 0.38f;

    // Head, eye and breast: `centreFromTop` in fractions of the image (y from
    // its top edge), `radius` a fraction of the image's shorter side, the
    // content under the circle scaled by `amount` (1 changes nothing).
    static RadialWarp bulge(float centreX, float centreFromTop, float radius, float amount, int width,
                            int height) {
        const float a = clampf(finiteOr(amount, 1.0f), kMinimumAmount, kMaximumAmount);
        return RadialWarp(centreX, centreFromTop, radius * kBulgeReach, 1.0f / a - 1.0f,
                          a > 1.0f ? kEnlargePlateau : kShrinkPlateau, width, height);
    }
    // The brushes: the effect ends at the brush's ring; strength 0 … 1.
    static RadialWarp shrink(float centreX, float centreFromTop, float radius, float strength, int width,
                             int height) {
        return RadialWarp(centreX, centreFromTop, radius, kShrinkAtFullStrength * unit(strength),
                          kBrushPlateau, width, height);
    }
    static RadialWarp grow(float centreX, float centreFromTop, float radius, float strength, int width,
                           int height) {
        return RadialWarp(centreX, centreFromTop, radius, -kGrowAtFullStrength * unit(strength),
                          kBrushPlateau, width, height);
    }

    // Where the pixel at (x, y) (source pixels, y along the rows) samples.
    // Beyond the reach the factor is 0 and the pixel stays exactly put.
    template <typename T>
    void map(T x, T y, T& sx, T& sy) const {
        const T dx = x - cx_, dy = y - cy_;
        const T q = (dx * dx + dy * dy) * inverseRadius2_;
        const T rho = squareRoot(minOf(q, splat<T>(1.0f)));
        const T t = (rho - plateau_) * inverseRing_;
        const T p = plateau_ + ring_ * t * (1.0f + t * (halfOnePlusBeta_ + t * thirdBeta_));
        const T onRing = c_ * p / maxOf(rho, splat<T>(1e-30f));
        const T m = select(q >= splat<T>(1.0f), splat<T>(0.0f),
                           select(rho > splat<T>(plateau_), onRing, splat<T>(c_)));
        sx = x + dx * m;
        sy = y + dy * m;
    }
    void operator()(float x, float y, float& sx, float& sy) const { map(x, y, sx, sy); }
    // The chord of the (padded) circle on the row at y.
    RowReach reachOnRow(float y) const {
        if (c_ == 0.0f) return RowReach::none();
        const double r = padded(radius_), dy = static_cast<double>(y) - cy_, rest = r * r - dy * dy;
        if (!(rest > 0.0)) return RowReach::none();
        const double half = std::sqrt(rest);
        return {static_cast<float>(cx_ - half), static_cast<float>(cx_ + half)};
    }

    float centreX() const { return cx_; }
    float centreY() const { return cy_; }
    float radius() const { return radius_; }

private:
    RadialWarp(float centreX, float centreFromTop, float radiusFraction, float c, float plateau, int width,
               int height) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        cx_ = finiteOr(centreX, 0.0f) * w;
        cy_ = (1.0f - finiteOr(centreFromTop, 0.0f)) * h;
        // A fraction of the shorter side, so the circle is round in pixels.
        radius_ = finiteOr(radiusFraction, 0.0f) * (w < h ? w : h);
        plateau_ = plateau;
        ring_ = 1.0f - plateau;
        inverseRing_ = 1.0f / ring_;
        // ∫ (1 − s)(1 − βs) ds over the ring equals −ρ0 / (1 − ρ0).
        const float beta = 3.0f + 6.0f * plateau / ring_;
        halfOnePlusBeta_ = -0.5f * (1.0f + beta);
        thirdBeta_ = beta / 3.0f;
        // Without a reach of half a pixel there is no effect: c stays 0.
        const bool active = radius_ >= 0.5f && c != 0.0f;
        c_ = active ? c : 0.0f;
        inverseRadius2_ = active ? 1.0f / (radius_ * radius_) : 0.0f;
    }
    static float unit(float strength) { return clampf(finiteOr(strength, 0.0f), 0.0f, 1.0f); }

    float cx_ = 0, cy_ = 0, radius_ = 0, c_ = 0, inverseRadius2_ = 0;
    float plateau_ = 0, ring_ = 1, inverseRing_ = 1, halfOnePlusBeta_ = 0, thirdBeta_ = 0;
};

}  // namespace qmshaders::warp
