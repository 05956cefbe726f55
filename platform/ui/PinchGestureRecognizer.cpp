/*
 * Turns the spread of two or more touches into a scale, and lets the window drive the same scale
 * by zoom steps without touches. Whenever the set of fingers changes, rebase stores the current
 * scale as the base and the current spread as the first spread, so later moves scale from there
 * instead of jumping. Pointer zoom shuts out new touches, and it reports its own location in place
 * of the touches' centroid.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

// Rebasing makes the next move multiply the value set here, not the scale the fingers had reached.
void PinchGestureRecognizer::setScale(double scale) {
    scale_ = scale;
    rebase();
}

cg::Point PinchGestureRecognizer::location(const View* view) const {
    if (!pointerZoom_) return GestureRecognizer::location(view);
    return view ? view->convertFrom(pointerLocation_, nullptr) : pointerLocation_;
}

// Positions are taken in window coordinates. With fewer than two fingers the result is 0, which
// touchesMoved treats as a first spread not yet measured.
double PinchGestureRecognizer::spread() const {
    const auto& fingers = touches();
    if (fingers.size() < 2) return 0;
    const cg::Point c = centroid(fingers);
    double sum = 0;
    for (const auto& touch : fingers) {
        const cg::Point p = touch->location(nullptr);
        sum += std::hypot(p.x - c.x, p.y - c.y);
    }
    return sum / double(fingers.size());
}

void PinchGestureRecognizer::rebase() {
    baseScale_ = scale_;
    firstSpread_ = spread();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event*) {
    if (touches().size() < 2) return;
    rebase();
    if (isRunning()) setState(State::changed);
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event*) {
    if (touches().size() < 2) return;
    if (firstSpread_ <= 0) {  // fingers that came down on one spot: measure from here
        rebase();
        return;
    }
    const double now = spread();
    // With a base of 2, a first spread of 100 and a spread of 150 now, the scale is 2 × 150 / 100
    // = 3.
    scale_ = baseScale_ * now / firstSpread_;
    // The threshold is counted from the present fingers' first spread, so a spread of 103 against
    // 100 is enough to begin.
    touchesDidMove(std::fabs(now - firstSpread_) >= beginSpread);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event*) {
    if (touches().size() >= 2) {
        rebase();
        if (isRunning()) setState(State::changed);
    } else if (isRunning() || touches().empty()) {
        finish(State::ended);
    } else {
        // The next finger to come down rebases in touchesBegan, which measures a fresh first
        // spread.
        firstSpread_ = 0;  // one finger left: wait for another
    }
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet&, const Event*) { finish(State::cancelled); }

void PinchGestureRecognizer::reset() {
    scale_ = baseScale_ = 1;
    firstSpread_ = 0;
    pointerZoom_ = false;
}

// During a pointer zoom no finger may join, so wheel or touchpad steps and touches never mix in
// one gesture.
bool PinchGestureRecognizer::takesNewTouches() const { return !pointerZoom_ && GestureRecognizer::takesNewTouches(); }

// Zoom steps from the window

bool PinchGestureRecognizer::beginPointerZoom(cg::Point locationInWindow) {
    if (state() != State::possible || !touches().empty() || !isEnabled() || !view()) return false;
    pointerZoom_ = true;
    pointerLocation_ = locationInWindow;
    scale_ = baseScale_ = 1;
    setState(State::began);
    // setState may refuse the start, and then the recogniser is not running.
    if (isRunning()) return true;
    pointerZoom_ = false;  // refused: it failed and is possible again
    return false;
}

void PinchGestureRecognizer::zoomBy(double factor) {
    if (!pointerZoom_ || !isRunning()) return;
    // Steps multiply, so two steps of 1.1 from 1 give 1.21.
    scale_ *= factor;
    setState(State::changed);
}

void PinchGestureRecognizer::endPointerZoom() {
    if (!pointerZoom_) return;
    setState(State::ended);
}

}  // namespace ui
