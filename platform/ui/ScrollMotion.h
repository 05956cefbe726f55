#pragma once

#include "platform/cg/Geometry.h"
#include "platform/ns/Clock.h"

namespace ui {

// The offset range of one axis of a scroll view.
struct ScrollRange {
    double min = 0, max = 0;
    double clamp(double value) const { return value < min ? min : (value > max ? max : value); }
};

// How a scroll view's offset moves on its own, as a function of the time
// since the motion started; each axis moves by itself. Three kinds:
//  - a glide after a release with speed: the speed falls by
//    decelerationRate every millisecond (to 13.5 % after a second) until it
//    is below stopSpeed; at an edge the glide stops there, or, where the
//    scroll view bounces, runs on past it into a spring back to the edge;
//  - a spring back into the range from an offset past it, with the release
//    speed: a critically damped spring of springFrequency, which brings a
//    100-point overshoot home in about 0.55 s;
//  - a programmatic move to a target over a fixed duration, eased in and out.
// Times are seconds on ns::Clock; offsets and speeds are in points.
class ScrollMotion {
public:
    static constexpr double decelerationRate = 0.998;
    static constexpr double stopSpeed = 10;        // points per second
    static constexpr double springFrequency = 15;  // per second
    static constexpr double settledDistance = 0.5;
    static constexpr ns::TimeInterval animatedOffsetDuration = 0.3;

    static ScrollMotion glide(cg::Point from, cg::Point velocity, ScrollRange x, ScrollRange y, bool bounces);
    static ScrollMotion springBack(cg::Point from, cg::Point velocity, ScrollRange x, ScrollRange y);
    static ScrollMotion move(cg::Point from, cg::Point to, ns::TimeInterval duration);

    cg::Point offsetAt(ns::TimeInterval t) const { return {x_.at(t), y_.at(t)}; }
    bool isFinishedAt(ns::TimeInterval t) const { return t >= x_.end && t >= y_.end; }
    // Whether either axis still glides inside its range (a touch stops that,
    // not a spring back).
    bool isGlidingAt(ns::TimeInterval t) const { return x_.glidesAt(t) || y_.glidesAt(t); }

private:
    struct Axis {
        enum class Kind { still, glide, spring, move };
        Kind kind = Kind::still;
        double from = 0, to = 0, speed = 0;
        double overshoot = 0;         // spring: the displacement it starts from
        double edgeSpeed = 0;         // glide: the speed it passes the edge with
        ns::TimeInterval turn = 0;    // glide: when it reaches the edge or stops
        ns::TimeInterval end = 0;     // when the axis rests at `to`
        bool springs = false;         // glide: runs on into a spring after `turn`

        double at(ns::TimeInterval t) const;
        bool glidesAt(ns::TimeInterval t) const { return kind == Kind::glide && t < turn; }
    };
    static Axis glideAxis(double from, double speed, ScrollRange range, bool bounces);
    static Axis springAxis(double from, double speed, ScrollRange range);
    static Axis moveAxis(double from, double to, ns::TimeInterval duration);

    Axis x_, y_;
};

}  // namespace ui
