/*
 * Samples a basic animation by folding the elapsed time into one cycle, mirroring it in the
 * reversing half, then easing it.
 */
#include "platform/ca/BasicAnimation.h"

namespace ca {

std::optional<double> BasicAnimation::valueAt(ns::TimeInterval elapsed) const {
    if (!(duration > 0) || elapsed < 0) return std::nullopt;
    const double cycle = autoreverses ? 2 * duration : duration;
    const double runs = repeatCount > 0 ? repeatCount : 1;
    if (std::isfinite(runs) && elapsed >= runs * cycle) return std::nullopt;
    const double phase = std::fmod(elapsed, cycle);
    // In the back half t runs down: with duration 1 and phase 1.5, t is 0.5.
    const double t = phase <= duration ? phase / duration : (cycle - phase) / duration;
    return fromValue + (toValue - fromValue) * progress(curve, t);
}

}  // namespace ca
