#pragma once

// The stretch of the tall, neck and slim tools along one axis. The image's
// length along that axis changes by the amount (the target already has the
// new length); the band between the two lines takes the change, content
// outside it keeps its scale, and the scale changes smoothly at the lines.
//
// In output pixels y (0 … amount × length), the source position is
//     f(y) = y + κ · (B̄(y) − B̄(0)),   B̄' = B,
// where B is 1 across the band (the "core") and rises and falls smoothly over
// a transition centred on each line, and κ makes f end exactly at the
// source's length. So f' = 1 outside the band and 1 + κ inside. When the band
// is too narrow to take the change without being squeezed or stretched more
// than kMaximumChange, the core widens about its middle: the rest of the
// change spreads smoothly beyond the lines instead of folding the band.

#include "Quillmoren/Resources/Shaders/WarpMath.h"

namespace qmshaders::warp {

class Stretch {
public:
    // The most the band's scale departs from 1 (source pixels per output pixel 0.6 … 1.4).
    static constexpr float kMaximumChange = 0.4f;
    // Width of the smooth change of scale at each line, as a share of the image's length.
    static constexpr float kTransition = 0.06f;
    // Amounts the map accepts; the sliders stay well inside.
    static constexpr float kMinimumAmount = 0.5f, kMaximumAmount = 2.0f;

    // `first` and `second`: the lines as fractions of the source's length,
    // measured in the direction of the texture's axis (from its first row,
    // the image's bottom, for tall; from the left for slim), in any order.
    Stretch(float first, float second, float amount, int sourceLength) {
        length_ = static_cast<float>(sourceLength);
        const float s = clampf(finiteOr(amount, 1.0f), kMinimumAmount, kMaximumAmount);
        outputLength_ = length_ * s;
        const double change = static_cast<double>(outputLength_) - length_;
        if (change == 0.0 || sourceLength <= 0) return;
        const double p0 = clampf(finiteOr(first, 0.0f), 0.0f, 1.0f),
                     p1 = clampf(finiteOr(second, 1.0f), 0.0f, 1.0f);
        const double lo = (p0 < p1 ? p0 : p1) * length_, hi = (p0 < p1 ? p1 : p0) * length_;
        const double out = outputLength_;
        // The band in output pixels: content below it stays, above it moves by the change.
        double a = lo, b = hi + change;
        const double needed = (change < 0 ? -change : change) / kMaximumChange;
        if (b - a < needed) {
            const double middle = 0.5 * (a + b);
            a = middle - 0.5 * needed;
            b = middle + 0.5 * needed;
            if (a < 0) b -= a, a = 0;
            if (b > out) a -= b - out, b = out;
            if (a < 0) a = 0;
        }
        double transition = kTransition * out;
        if (transition > b - a) transition = b - a;
        a_ = static_cast<float>(a);
        b_ = static_cast<float>(b);
        transition_ = static_cast<float>(transition);
        inverseTransition_ = static_cast<float>(1.0 / transition);
        start_ = band(0.0f);
        const double total = static_cast<double>(band(outputLength_)) - start_;
        kappa_ = static_cast<float>(-change / total);
    }

    // The source position (in source pixels along the axis) of output position y.
    template <typename T>
    T map(T y) const {
        return y + kappa_ * (band(y) - start_);
    }
    float operator()(float y) const { return kappa_ == 0.0f ? y : map(y); }

    float outputLength() const { return outputLength_; }
    // Source pixels per output pixel inside the band's core.
    float coreScale() const { return 1.0f + kappa_; }

private:
    // ∫ of a smooth step of width `transition_` centred on 0, from −∞ to x:
    // 0, then t³ (1 − t/2), then t − ½, for t = x / width + ½.
    template <typename T>
    T ramp(T x) const {
        const T t = x * inverseTransition_ + 0.5f;
        const T inside = minOf(maxOf(t, splat<T>(0.0f)), splat<T>(1.0f));
        return transition_ *
               (inside * inside * inside * (1.0f - 0.5f * inside) + maxOf(t - 1.0f, splat<T>(0.0f)));
    }
    // ∫ of B from −∞ to y: B rises at the band's start and falls at its end.
    template <typename T>
    T band(T y) const {
        return ramp(y - a_) - ramp(y - b_);
    }

    float length_ = 0, outputLength_ = 0;
    float a_ = 0, b_ = 0, transition_ = 1, inverseTransition_ = 1, start_ = 0, kappa_ = 0;
};

}  // namespace qmshaders::warp
