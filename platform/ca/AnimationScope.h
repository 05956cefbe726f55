#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ca/ImplicitAnimation.h"
#include "platform/ns/Clock.h"

namespace ca {

class Layer;

// The property animations that one explicit animation started, kept so that
// whoever started it can learn, once it is over, whether it ran to the end.
class AnimationGroup {
public:
    explicit AnimationGroup(std::uint64_t id) : id_(id) {}

    std::uint64_t id() const { return id_; }
    // Whether every property it animated is still animated by it: false once
    // a newer animation of one of them took over, its animations were
    // removed, or its layer is gone.
    bool finished() const;

    // Records a property animation: `stillOurs` tells, while `layer` lives,
    // whether the property's animation is still this group's.
    void add(std::weak_ptr<const Layer> layer, std::function<bool()> stillOurs);

private:
    struct Entry {
        std::weak_ptr<const Layer> layer;
        std::function<bool()> stillOurs;
    };
    std::uint64_t id_;
    std::vector<Entry> entries_;
};

// An explicit animation: while a scope is open (on the main thread), every
// change of an animatable layer property, on view-backing layers too, animates
// with the scope's timing instead of the transaction's implicit animation.
// Its animations start `delay` seconds after the change, from the value shown
// at the change. A duration of 0 animates nothing and cuts short the
// animations of the properties it changes, so a standalone layer jumps at once.
// Standalone layers keep the implicit rules' exceptions: nothing animates
// while actions are disabled or before the layer's first commit. A
// view-backing layer animates once it has a superlayer. Scopes nest; the
// innermost one holds.
class AnimationScope {
public:
    AnimationScope(ns::TimeInterval duration, ns::TimeInterval delay, TimingCurve curve);
    ~AnimationScope();
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;

    const std::shared_ptr<AnimationGroup>& group() const { return group_; }
    ns::TimeInterval duration() const { return duration_; }
    ns::TimeInterval delay() const { return delay_; }

    // The innermost open scope, or null.
    static AnimationScope* current();
    // The timing a change made now in this scope gets.
    AnimationTiming timingNow() const;

private:
    std::shared_ptr<AnimationGroup> group_;
    ns::TimeInterval duration_, delay_;
    TimingCurve curve_;
};

}  // namespace ca
