/*
 * Test helpers that wait out a window's transitions on the virtual clock and check whether a touch
 * still reaches a view.
 */
#include "platform/testing/Transitions.h"

#include <algorithm>

#include "platform/ns/MainQueue.h"
#include "platform/testing/TouchInjector.h"

namespace qmtest {

ns::TimeInterval finishTransitions(Harness& harness, const ui::Window& window, ns::TimeInterval limit) {
    const ns::TimeInterval start = harness.now();
    // Runs the harness until idle first, so a transition that ends without a timer exits the loop
    // at once.
    harness.runUntilIdle();
    while (window.isIgnoringTouches()) {
        const auto next = ns::MainQueue::shared().nextDeadline();
        const ns::TimeInterval left = start + limit - harness.now();
        // Stops when no deadline is pending or the limit is spent.
        if (!next || left <= 0) break;
        // Jumps to the next deadline but never past the limit. A deadline already passed advances
        // by 0.
        harness.advance(std::min(left, std::max(0.0, *next - harness.now())));
    }
    return harness.now() - start;
}

bool touchIsDelivered(ui::Window& window, cg::Point location) {
    // A finger id no test uses for its own fingers.
    constexpr std::int64_t spareFinger = 7919;
    TouchInjector finger(window);
    // Delivery is judged by whether the window's active touches grew during the down.
    const std::size_t before = window.activeTouches().size();
    finger.down(location, spareFinger);
    const bool delivered = window.activeTouches().size() > before;
    finger.up(spareFinger);
    return delivered;
}

}  // namespace qmtest
