#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/ca/ImplicitAnimation.h"
#include "platform/ns/Clock.h"

namespace ca {

// An explicit animation of one number of a layer, named by its key path
// ("position.x", "position.y", "opacity"): from `fromValue` to `toValue`
// over `duration` seconds of the one clock, from the moment it is added,
// then back again when it auto-reverses, as many times as `repeatCount` says
// (infinity: forever). While it runs the layer shows its value in place of
// the model value; once over (or removed) the model value shows again. A key
// path the stand-in does not know animates nothing.
struct BasicAnimation {
    static constexpr double repeatForever = std::numeric_limits<double>::infinity();

    std::string keyPath;
    double fromValue = 0;
    double toValue = 0;
    ns::TimeInterval duration = 0.25;
    bool autoreverses = false;
    // Whole runs (each there and, when auto-reversing, back); 0 means one.
    double repeatCount = 0;
    TimingCurve curve = TimingCurve::linear;

    // The value `elapsed` seconds after the start; absent once it is over.
    std::optional<double> valueAt(ns::TimeInterval elapsed) const;
};

}  // namespace ca
