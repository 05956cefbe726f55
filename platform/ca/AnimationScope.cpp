/*
 * Keeps a process-wide stack of open animation scopes so that a property change can find the
 * innermost one. Each scope gets a fresh group, which later reports whether every animation it
 * recorded still belongs to it. A scope registers itself when it is constructed and leaves when it
 * is destroyed, so its lifetime must span the changes it is meant to time.
 */
#include "platform/ca/AnimationScope.h"

#include <algorithm>

#include "platform/ca/Layer.h"

namespace ca {
namespace {

std::vector<AnimationScope*>& openScopes() {
    static std::vector<AnimationScope*> scopes;
    return scopes;
}

// Ids start at 1, which leaves 0 free to mean an implicit animation.
std::uint64_t nextGroupId() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

bool AnimationGroup::finished() const {
    // A group with no entries counts as finished, since all_of holds vacuously.
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
        const auto layer = entry.layer.lock();
        return layer && entry.stillOurs();
    });
}

void AnimationGroup::add(std::weak_ptr<const Layer> layer, std::function<bool()> stillOurs) {
    entries_.push_back({std::move(layer), std::move(stillOurs)});
}

AnimationScope::AnimationScope(ns::TimeInterval duration, ns::TimeInterval delay, TimingCurve curve)
    : group_(std::make_shared<AnimationGroup>(nextGroupId())),
      duration_(duration > 0 ? duration : 0),
      delay_(delay > 0 ? delay : 0),
      curve_(curve) {
    openScopes().push_back(this);
}

AnimationScope::~AnimationScope() { std::erase(openScopes(), this); }

AnimationScope* AnimationScope::current() {
    const auto& scopes = openScopes();
    return scopes.empty() ? nullptr : scopes.back();
}

AnimationTiming AnimationScope::timingNow() const {
    return {ns::Clock::now() + delay_, duration_, curve_, group_->id()};
}

}  // namespace ca
