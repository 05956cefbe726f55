#pragma once

#include "platform/cg/Geometry.h"
#include "platform/ns/Clock.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Window.h"

namespace qmtest {

// Advances the virtual clock, from one main-queue deadline to the next,
// until `window` takes touches again: every presentation, dismissal or other
// transition under way or waiting has ended. Stops after `limit` seconds.
// Returns the time it took.
ns::TimeInterval finishTransitions(Harness& harness, const ui::Window& window, ns::TimeInterval limit = 10);

// Puts a spare finger down at `location` and lifts it, each as TouchInjector
// sends a step, and tells whether a view received the touch: false while
// the window ignores touches during a transition.
bool touchIsDelivered(ui::Window& window, cg::Point location);

}  // namespace qmtest
