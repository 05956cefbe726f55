/*
 * Drives a window with synthetic touches and ctrl-wheel zoom steps for tests. Each touch gesture
 * breaks down into sendAll calls, which record every finger's last location in fingers_ and
 * deliver one batch to the window between two drains of the main queue. up and cancel reuse the
 * recorded location, so a finger should be put down or moved first; an unknown finger lifts at the
 * default point. Entries in fingers_ are never removed, so a lifted finger keeps its last
 * location.
 */
#include "platform/testing/TouchInjector.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ns/MainQueue.h"

namespace qmtest {
namespace {

void drainMainQueue() {
    // Keeps calling runDue until it returns false.
    while (ns::MainQueue::shared().runDue()) {
    }
}

}  // namespace

void TouchInjector::send(std::int64_t finger, ui::Touch::Phase phase, cg::Point location) {
    sendAll({{finger, phase, location}});
}

void TouchInjector::sendAll(const std::vector<ui::Window::TouchInput>& inputs) {
    for (const auto& input : inputs) {
        // Each finger's location is updated, or added, before delivery. A batch that repeats an id
        // keeps that id's last location.
        auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.id == input.id; });
        if (it == fingers_.end()) {
            fingers_.push_back({input.id, input.location});
        } else {
            it->location = input.location;
        }
    }
    // Draining both before and after gives the event a main-queue turn of its own.
    drainMainQueue();
    window_.handleTouches(inputs);
    drainMainQueue();
}

void TouchInjector::down(cg::Point location, std::int64_t finger) { send(finger, ui::Touch::Phase::began, location); }

void TouchInjector::move(cg::Point location, std::int64_t finger) { send(finger, ui::Touch::Phase::moved, location); }

void TouchInjector::up(std::int64_t finger) { send(finger, ui::Touch::Phase::ended, location(finger)); }

// The move carries the new location, and up then lifts the finger at the location it just
// recorded.
void TouchInjector::up(cg::Point location, std::int64_t finger) {
    move(location, finger);
    up(finger);
}

void TouchInjector::cancel(std::int64_t finger) { send(finger, ui::Touch::Phase::cancelled, location(finger)); }

void TouchInjector::drag(cg::Point from, cg::Point to, int steps, std::int64_t finger) {
    down(from, finger);
    for (int i = 1; i <= steps; ++i) {
        // With steps = 4, t runs 0.25, 0.5, 0.75, 1, so the last move lands exactly on `to`. With
        // steps <= 0 no move is sent and the finger lifts at `from`.
        const double t = double(i) / steps;
        move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, finger);
    }
    up(finger);
}

void TouchInjector::tap(cg::Point location, std::int64_t finger) {
    down(location, finger);
    up(finger);
}

void TouchInjector::tap(const ui::View& view, std::int64_t finger) {
    // Converting to nullptr gives the view's bounds in window coordinates.
    const cg::Rect r = view.convertTo(view.bounds(), nullptr);
    tap(cg::Point{r.midX(), r.midY()}, finger);
}

void TouchInjector::pinchDown(cg::Point centre, double distance, std::int64_t first) {
    // Two separate down events, first then first + 1. Distance 100 about (200, 300) puts them at
    // (150, 300) and (250, 300).
    down({centre.x - distance / 2, centre.y}, first);
    down({centre.x + distance / 2, centre.y}, first + 1);
}

void TouchInjector::pinchMove(cg::Point centre, double distance, int steps, std::int64_t first) {
    // The start points are the recorded locations, so a move continues from wherever the fingers
    // were left.
    const cg::Point a0 = location(first), b0 = location(first + 1);
    const cg::Point a1{centre.x - distance / 2, centre.y}, b1{centre.x + distance / 2, centre.y};
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        // Both fingers move in one event per step.
        sendAll({{first, ui::Touch::Phase::moved, {a0.x + (a1.x - a0.x) * t, a0.y + (a1.y - a0.y) * t}},
                 {first + 1, ui::Touch::Phase::moved, {b0.x + (b1.x - b0.x) * t, b0.y + (b1.y - b0.y) * t}}});
    }
}

void TouchInjector::pinchUp(std::int64_t first) {
    sendAll({{first, ui::Touch::Phase::ended, location(first)},
             {first + 1, ui::Touch::Phase::ended, location(first + 1)}});
}

void TouchInjector::pinch(cg::Point centre, double fromDistance, double toDistance, int steps, std::int64_t first) {
    pinchDown(centre, fromDistance, first);
    pinchMove(centre, toDistance, steps, first);
    pinchUp(first);
}

void TouchInjector::ctrlWheel(cg::Point location, int notches) {
    // One zoom step per notch, with the sign only choosing +120 or −120 for wheelZoomFactor. Zero
    // notches does nothing.
    for (int i = 0; i < std::abs(notches); ++i) {
        drainMainQueue();
        window_.handleZoomStep(location, ui::Window::wheelZoomFactor(notches > 0 ? 120 : -120));
        drainMainQueue();
    }
}

cg::Point TouchInjector::location(std::int64_t finger) const {
    const auto it = std::find_if(fingers_.begin(), fingers_.end(), [finger](auto& f) { return f.id == finger; });
    // A finger never sent gives a default-constructed point.
    return it == fingers_.end() ? cg::Point{} : it->location;
}

}  // namespace qmtest
