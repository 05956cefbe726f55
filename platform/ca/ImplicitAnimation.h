#pragma once

#include <optional>

#include "platform/cg/Color.h"
#include "platform/cg/Geometry.h"
#include "platform/ns/Clock.h"

namespace ca {

// Blends between two values of an animatable property; t runs from 0 to 1.
double interpolate(double from, double to, double t);
cg::Point interpolate(cg::Point from, cg::Point to, double t);
cg::Size interpolate(cg::Size from, cg::Size to, double t);
cg::Rect interpolate(const cg::Rect& from, const cg::Rect& to, double t);
// Turns through the shorter angle, scaling and shearing on the way.
cg::AffineTransform interpolate(const cg::AffineTransform& from, const cg::AffineTransform& to, double t);
// An absent colour blends as the other colour made fully transparent, so a
// colour fades in or out rather than through black.
std::optional<cg::Color> interpolate(const std::optional<cg::Color>& from, const std::optional<cg::Color>& to,
                                     double t);

// One property of a layer: its model value and, while one runs, the implicit
// animation of its presentation value from `from` towards the model value.
// The animation reads the model value at each moment, so a change made while
// it runs redirects it rather than cutting it short.
template <class T>
struct Animatable {
    struct Run {
        T from;
        ns::TimeInterval begin = 0;
        ns::TimeInterval duration = 0;
    };

    T model{};
    std::optional<Run> run;

    Animatable() = default;
    Animatable(T value) : model(std::move(value)) {}

    // Clock times near 2^31 seconds carry rounding errors of a few tenths of
    // a microsecond: an animation counts as over within a microsecond of its end.
    static constexpr ns::TimeInterval slack = 1e-6;

    bool isRunning(ns::TimeInterval now) const { return run && now < run->begin + run->duration - slack; }

    T presented(ns::TimeInterval now) const {
        if (!isRunning(now)) return model;
        const double t = (now - run->begin) / run->duration;
        return interpolate(run->from, model, t < 0 ? 0.0 : t);
    }

    // Sets the model value; when `animate`, the presentation value starts
    // moving from where it stands now.
    void set(T value, bool animate, ns::TimeInterval now, ns::TimeInterval duration) {
        if (animate) run = Run{presented(now), now, duration};
        model = std::move(value);
    }

    // Replaces the model value by the presentation value and drops the run.
    void settle(ns::TimeInterval now) {
        model = presented(now);
        run.reset();
    }
};

}  // namespace ca
