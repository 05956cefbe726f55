#include "platform/testing/TouchInjector.h"

#include <algorithm>

#include "platform/ns/MainQueue.h"

namespace qmtest {
namespace {

void drainMainQueue() {
    while (ns::MainQueue::shared().runDue()) {
    }
}

}  // namespace

void TouchInjector::send(std::int64_t finger, ui::Touch::Phase phase, cg::Point location) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [finger](auto& f) { return f.id == finger; });
    if (it == fingers_.end()) {
        fingers_.push_back({finger, location});
    } else {
        it->location = location;
    }
    drainMainQueue();
    window_.handleTouches({{finger, phase, location}});
    drainMainQueue();
}

void TouchInjector::down(cg::Point location, std::int64_t finger) { send(finger, ui::Touch::Phase::began, location); }

void TouchInjector::move(cg::Point location, std::int64_t finger) { send(finger, ui::Touch::Phase::moved, location); }

void TouchInjector::up(std::int64_t finger) { send(finger, ui::Touch::Phase::ended, location(finger)); }

void TouchInjector::up(cg::Point location, std::int64_t finger) {
    move(location, finger);
    up(finger);
}

void TouchInjector::cancel(std::int64_t finger) { send(finger, ui::Touch::Phase::cancelled, location(finger)); }

void TouchInjector::drag(cg::Point from, cg::Point to, int steps, std::int64_t finger) {
    down(from, finger);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, finger);
    }
    up(finger);
}

void TouchInjector::tap(cg::Point location, std::int64_t finger) {
    down(location, finger);
    up(finger);
}

cg::Point TouchInjector::location(std::int64_t finger) const {
    const auto it = std::find_if(fingers_.begin(), fingers_.end(), [finger](auto& f) { return f.id == finger; });
    return it == fingers_.end() ? cg::Point{} : it->location;
}

}  // namespace qmtest
