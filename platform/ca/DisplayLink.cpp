#include "platform/ca/DisplayLink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ca {

ns::TimeInterval currentMediaTime() { return ns::Clock::now(); }

namespace {

// The first whole frame of the clock strictly after `now` (with a little
// slack so that a time a rounding error short of a frame counts as on it).
ns::TimeInterval nextFrameAfter(ns::TimeInterval now) {
    const double frames = std::floor(now * 60.0 + 1e-6);
    return (frames + 1.0) / 60.0;
}

// The run loop's hold on the links added to it.
std::vector<std::shared_ptr<DisplayLink>>& addedLinks() {
    static std::vector<std::shared_ptr<DisplayLink>> links;
    return links;
}

}  // namespace

DisplayLink::DisplayLink(std::function<bool(DisplayLink&)> action) : action_(std::move(action)) {}

DisplayLink::~DisplayLink() {
    if (pending_) pending_->cancel();
}

void DisplayLink::add() {
    if (!action_ || added_) return;
    added_ = true;
    addedLinks().push_back(shared_from_this());
    if (!paused_) scheduleNextFrame();
}

void DisplayLink::invalidate() {
    action_ = nullptr;
    if (pending_) pending_->cancel();
    pending_.reset();
    if (added_) {
        added_ = false;
        // May release the last owner: touch nothing afterwards.
        std::erase_if(addedLinks(), [this](const auto& link) { return link.get() == this; });
    }
}

void DisplayLink::invalidateAll() {
    const auto links = addedLinks();
    for (const auto& link : links) link->invalidate();
}

void DisplayLink::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        if (pending_) pending_->cancel();
        pending_.reset();
    } else if (added_ && action_) {
        scheduleNextFrame();
    }
}

void DisplayLink::scheduleNextFrame() {
    if (pending_) pending_->cancel();
    const ns::TimeInterval frameTime = nextFrameAfter(ns::Clock::now());
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    pending_ = std::make_shared<ns::WorkItem>([weak, frameTime] {
        if (const auto link = weak.lock()) link->fire(frameTime);
    });
    ns::MainQueue::shared().asyncAfter(frameTime, pending_);
}

void DisplayLink::fire(ns::TimeInterval frameTime) {
    pending_.reset();
    if (!action_ || paused_) return;
    timestamp_ = frameTime;
    // Keep a copy: the action may invalidate the link while it runs.
    const auto keepAlive = shared_from_this();
    const auto action = action_;
    if (!action(*this)) {
        invalidate();
        return;
    }
    if (action_ && added_ && !paused_ && !pending_) scheduleNextFrame();
}

}  // namespace ca
