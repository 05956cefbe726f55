#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

void PinchGestureRecognizer::setScale(double scale) {
    scale_ = scale;
    rebase();
}

cg::Point PinchGestureRecognizer::location(const View* view) const {
    if (!pointerZoom_) return GestureRecognizer::location(view);
    return view ? view->convertFrom(pointerLocation_, nullptr) : pointerLocation_;
}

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
    if (state() == State::began || state() == State::changed) setState(State::changed);
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event*) {
    if (touches().size() < 2 || firstSpread_ <= 0) return;
    const double now = spread();
    scale_ = baseScale_ * now / firstSpread_;
    switch (state()) {
        case State::possible:
            if (std::fabs(now - firstSpread_) >= beginSpread) setState(State::began);
            break;
        case State::began:
        case State::changed:
            setState(State::changed);
            break;
        default:
            break;
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event*) {
    const bool running = state() == State::began || state() == State::changed;
    if (touches().size() >= 2) {
        rebase();
        if (running) setState(State::changed);
        return;
    }
    if (running) {
        setState(State::ended);
    } else if (touches().empty()) {
        setState(State::failed);
    } else {
        firstSpread_ = 0;  // one finger left: wait for another
    }
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet&, const Event*) {
    const bool running = state() == State::began || state() == State::changed;
    setState(running ? State::cancelled : State::failed);
}

void PinchGestureRecognizer::reset() {
    scale_ = baseScale_ = 1;
    firstSpread_ = 0;
    pointerZoom_ = false;
}

bool PinchGestureRecognizer::takesNewTouches() const { return !pointerZoom_ && GestureRecognizer::takesNewTouches(); }

// Zoom steps from the window

bool PinchGestureRecognizer::beginPointerZoom(cg::Point locationInWindow) {
    if (state() != State::possible || !touches().empty() || !isEnabled() || !view()) return false;
    pointerZoom_ = true;
    pointerLocation_ = locationInWindow;
    scale_ = baseScale_ = 1;
    setState(State::began);
    if (state() == State::began || state() == State::changed) return true;
    pointerZoom_ = false;  // refused: it failed and is possible again
    return false;
}

void PinchGestureRecognizer::zoomBy(double factor) {
    if (!pointerZoom_ || !(state() == State::began || state() == State::changed)) return;
    scale_ *= factor;
    setState(State::changed);
}

void PinchGestureRecognizer::endPointerZoom() {
    if (!pointerZoom_) return;
    setState(State::ended);
}

}  // namespace ui
