/*
 * Builds each axis's offset as a closed-form curve of time, from the release state alone, so a
 * motion is computed once and can then be sampled at any time. A glide that reaches an edge either
 * stops there or hands over to a spring that starts at the edge. Only the spring's length is found
 * by stepping.
 */
#include "platform/ui/ScrollMotion.h"

#include <cmath>

namespace ui {
namespace {

// The glide's decay per second, as the exponent k of v(t) = v0 · e^(k t).
const double decay = 1000.0 * std::log(ScrollMotion::decelerationRate);

// This is the integral of speed · e^(decay·t). Decay is about −2.002, so 1000 points per second
// can cover at most about 499.5 points.
double glideDistance(double speed, ns::TimeInterval t) { return speed * (std::exp(decay * t) - 1.0) / decay; }

// The critically damped spring: displacement from its rest and its speed,
// `t` after it started at displacement d0 with speed v0.
double springDisplacement(double d0, double v0, ns::TimeInterval t) {
    // The spring is critically damped, so it returns without swinging; springSpeed is the time
    // derivative of this expression.
    const double w = ScrollMotion::springFrequency;
    return (d0 + (v0 + w * d0) * t) * std::exp(-w * t);
}

double springSpeed(double d0, double v0, ns::TimeInterval t) {
    const double w = ScrollMotion::springFrequency;
    return (v0 - w * (v0 + w * d0) * t) * std::exp(-w * t);
}

// When the spring is near enough to rest to stop it there.
ns::TimeInterval springDuration(double d0, double v0) {
    // The length is found in steps of 1/600 s until both the displacement and the speed are small,
    // and it is capped at 10 s.
    constexpr ns::TimeInterval step = 1.0 / 600.0, longest = 10.0;
    ns::TimeInterval t = 0;
    while (t < longest && (std::fabs(springDisplacement(d0, v0, t)) >= ScrollMotion::settledDistance ||
                           std::fabs(springSpeed(d0, v0, t)) >= ScrollMotion::stopSpeed)) {
        t += step;
    }
    return t;
}

// The easing runs 0 → 0, 0.5 → 0.5 and 1 → 1, with zero slope at both ends.
double easeInOut(double u) { return u * u * (3.0 - 2.0 * u); }

bool outside(double value, ScrollRange range) { return value < range.min || value > range.max; }

}  // namespace

ScrollMotion::Axis ScrollMotion::springAxis(double from, double speed, ScrollRange range) {
    Axis axis;
    axis.from = axis.to = range.clamp(from);
    if (!outside(from, range)) return axis;  // already home
    axis.kind = Axis::Kind::spring;
    // Over a range of 0 to 500, a start at 540 rests at 500 with an overshoot of 40.
    axis.overshoot = from - axis.to;
    axis.speed = speed;
    axis.end = springDuration(axis.overshoot, speed);
    return axis;
}

ScrollMotion::Axis ScrollMotion::glideAxis(double from, double speed, ScrollRange range, bool bounces) {
    // Without bounces the axis starts at the clamped offset, so springAxis finds it inside the
    // range and leaves it still.
    if (outside(from, range)) return springAxis(bounces ? from : range.clamp(from), speed, range);
    Axis axis;
    axis.from = axis.to = from;
    if (std::fabs(speed) < stopSpeed) return axis;
    axis.kind = Axis::Kind::glide;
    axis.speed = speed;
    // This solves |speed| · e^(decay·t) = stopSpeed. For a speed of 1000, the glide stops after
    // 2.30 s, 494.5 points on.
    const ns::TimeInterval stop = std::log(stopSpeed / std::fabs(speed)) / decay;
    const double rest = from + glideDistance(speed, stop);
    const double edge = speed > 0 ? range.max : range.min;
    if (speed > 0 ? rest <= edge : rest >= edge) {
        axis.turn = axis.end = stop;
        axis.to = rest;
        return axis;
    }
    // It reaches the edge first.
    axis.turn = std::log(1.0 + decay * (edge - from) / speed) / decay;
    axis.to = edge;
    axis.end = axis.turn;
    if (bounces) {
        axis.springs = true;
        axis.edgeSpeed = speed * std::exp(decay * axis.turn);
        axis.end += springDuration(0, axis.edgeSpeed);
    }
    return axis;
}

ScrollMotion::Axis ScrollMotion::moveAxis(double from, double to, ns::TimeInterval duration) {
    Axis axis;
    axis.from = from;
    axis.to = to;
    // Equal ends or a duration of 0 or less give a still axis that rests at `to` at once.
    if (from == to || duration <= 0) return axis;
    axis.kind = Axis::Kind::move;
    axis.end = duration;
    return axis;
}

double ScrollMotion::Axis::at(ns::TimeInterval t) const {
    if (t >= end) return to;
    if (t <= 0) return kind == Kind::spring ? to + overshoot : from;
    switch (kind) {
        case Kind::glide:
            if (t < turn) return from + glideDistance(speed, t);
            // A glide that does not spring has end equal to turn, so only a springing glide
            // reaches this line. It springs out from the edge, starting at zero displacement.
            return to + springDisplacement(0, edgeSpeed, t - turn);
        case Kind::spring:
            return to + springDisplacement(overshoot, speed, t);
        case Kind::move:
            return from + (to - from) * easeInOut(t / end);
        default:
            return to;
    }
}

// Each axis ends on its own time, and the motion is finished once both have.
ScrollMotion ScrollMotion::glide(cg::Point from, cg::Point velocity, ScrollRange x, ScrollRange y, bool bounces) {
    ScrollMotion motion;
    motion.x_ = glideAxis(from.x, velocity.x, x, bounces);
    motion.y_ = glideAxis(from.y, velocity.y, y, bounces);
    return motion;
}

ScrollMotion ScrollMotion::springBack(cg::Point from, cg::Point velocity, ScrollRange x, ScrollRange y) {
    ScrollMotion motion;
    motion.x_ = springAxis(from.x, velocity.x, x);
    motion.y_ = springAxis(from.y, velocity.y, y);
    return motion;
}

ScrollMotion ScrollMotion::move(cg::Point from, cg::Point to, ns::TimeInterval duration) {
    ScrollMotion motion;
    motion.x_ = moveAxis(from.x, to.x, duration);
    motion.y_ = moveAxis(from.y, to.y, duration);
    return motion;
}

}  // namespace ui
