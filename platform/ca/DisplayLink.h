#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/ns/Clock.h"
#include "platform/ns/MainQueue.h"

namespace ca {

// The current media time: seconds on the one clock (ns::Clock).
ns::TimeInterval currentMediaTime();

// Calls its target once per display frame (60 per second, at whole frames
// of the clock) from the first frame after it was added to the run loop
// until it is invalidated. It holds its target weakly: once the target is
// gone it invalidates itself. The main run loop holds the link while it is
// added, so the owner need not; an owner that keeps it must invalidate it
// before letting go.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    static constexpr ns::TimeInterval frameDuration = 1.0 / 60.0;

    // `action` is a member function of T taking nothing or the link.
    template <class T, class Action>
    static std::shared_ptr<DisplayLink> make(const std::shared_ptr<T>& target, Action action) {
        std::weak_ptr<T> weak = target;
        return std::shared_ptr<DisplayLink>(new DisplayLink([weak, action](DisplayLink& link) {
            const auto strong = weak.lock();
            if (!strong) return false;
            if constexpr (std::is_invocable_v<Action, T&, DisplayLink&>) {
                ((*strong).*action)(link);
            } else {
                ((*strong).*action)();
            }
            return true;
        }));
    }
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Adds the link to the main run loop (in the modes that keep running
    // while touches are tracked).
    void add();
    // Stops the calls for good and lets go of the target.
    void invalidate();
    bool isValid() const { return static_cast<bool>(action_); }

    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    // The time of the frame being delivered, and of the one after it.
    ns::TimeInterval timestamp() const { return timestamp_; }
    ns::TimeInterval targetTimestamp() const { return timestamp_ + frameDuration; }
    ns::TimeInterval duration() const { return frameDuration; }

    // Invalidates every link still added (between tests).
    static void invalidateAll();

private:
    // The action returns false once its target is gone.
    explicit DisplayLink(std::function<bool(DisplayLink&)> action);
    void scheduleNextFrame();
    void fire(ns::TimeInterval frameTime);

    std::function<bool(DisplayLink&)> action_;
    ns::WorkItemPtr pending_;
    bool added_ = false;
    bool paused_ = false;
    ns::TimeInterval timestamp_ = 0;
};

}  // namespace ca
