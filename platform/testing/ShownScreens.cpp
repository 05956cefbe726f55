/*
 * Taps the centre of a view with an injected finger, then runs transitions to their end so the
 * next step sees the settled screens.
 */
#include "platform/testing/ShownScreens.h"

#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/View.h"

namespace qmtest {

void tapAndSettle(Harness& harness, ui::Window& window, const ui::View& view) {
    const cg::Rect bounds = view.bounds();
    // The centre is taken in the view's bounds, so 100 × 40 at (0, 0) gives (50, 20), then
    // converted by convertTo with no target view.
    const cg::Point middle = view.convertTo(
        cg::Point{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}, nullptr);
    TouchInjector fingers(window);
    fingers.tap(middle, 90);
    finishTransitions(harness, window);
}

}  // namespace qmtest
