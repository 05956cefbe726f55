#pragma once

#include <cstdint>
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

// How an animation's progress follows time: evenly, or slowly at both ends
// and fastest in the middle (the cubic Bézier with control points (0.42, 0)
// and (0.58, 1)). Maps the elapsed fraction t in [0, 1] to the fraction of
// the way covered.
enum class TimingCurve { linear, easeInEaseOut };
double progress(TimingCurve curve, double t);

// When and how a change of a property animates. A duration of 0 animates
// nothing and shows the new value at once, cutting short an animation that
// runs.
struct AnimationTiming {
    ns::TimeInterval begin = 0;  // may lie ahead of the change (a delay)
    ns::TimeInterval duration = 0;
    TimingCurve curve = TimingCurve::linear;
    // The explicit animation (AnimationScope) that made it; 0 for an
    // implicit one.
    std::uint64_t group = 0;
};

// One property of a layer: its model value and, while one runs, the
// animation of its presentation value from `from` towards the model value.
// The animation reads the model value at each moment, so a change made
// without an animation of its own while one runs redirects it rather than
// cutting it short.
template <class T>
struct Animatable {
    struct Run {
        T from;
        AnimationTiming timing;
    };

    T model{};
    std::optional<Run> run;

    Animatable() = default;
    Animatable(T value) : model(std::move(value)) {}

    // Clock times near 2^31 seconds carry rounding errors of a few tenths of
    // a microsecond: an animation counts as over within a microsecond of its end.
    static constexpr ns::TimeInterval slack = 1e-6;

    bool isRunning(ns::TimeInterval now) const {
        return run && now < run->timing.begin + run->timing.duration - slack;
    }

    T presented(ns::TimeInterval now) const {
        if (!isRunning(now)) return model;
        const double t = (now - run->timing.begin) / run->timing.duration;
        return interpolate(run->from, model, progress(run->timing.curve, t < 0 ? 0.0 : t));
    }

    // The explicit animation that runs this property's current animation
    // (finished or not); 0 for none or an implicit one.
    std::uint64_t group() const { return run ? run->timing.group : 0; }

    // Sets the model value. With a timing, the presentation value starts
    // moving from where it stands now (or, for a duration of 0, jumps).
    void set(T value, const std::optional<AnimationTiming>& timing, ns::TimeInterval now) {
        if (timing && timing->duration > 0) {
            run = Run{presented(now), *timing};
        } else if (timing) {
            run.reset();
        }
        model = std::move(value);
    }

    // Replaces the model value by the presentation value and drops the run.
    void settle(ns::TimeInterval now) {
        model = presented(now);
        run.reset();
    }
};

}  // namespace ca
