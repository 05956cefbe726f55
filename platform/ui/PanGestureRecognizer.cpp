/*
 * Follows the centroid of the current touches in window coordinates: the translation is the
 * centroid minus start_, and the gesture may begin once the centroid is beginDistance from down_.
 * When a finger joins or lifts, rebase shifts start_ and down_ by the centroid's jump, so neither
 * value jumps. Each move adds a timestamped sample, and samples older than velocityWindow are
 * dropped. velocity uses the samples still inside that window when it is asked. Results go to a
 * view's coordinates by converting a displacement, not a point.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Seconds of samples that velocity looks back over and that sample keeps.
constexpr ns::TimeInterval velocityWindow = 0.1;

cg::Point minus(cg::Point a, cg::Point b) { return {a.x - b.x, a.y - b.y}; }
cg::Point plus(cg::Point a, cg::Point b) { return {a.x + b.x, a.y + b.y}; }

// A displacement in window coordinates as seen in `view` (and back).
cg::Point vectorInView(cg::Point vector, const View* view) {
    // Converting both the vector and the origin, then subtracting, cancels the view's offset. For
    // a view whose origin is at window (100, 50), the vector (10, 0) becomes (-90, -50) - (-100,
    // -50) = (10, 0).
    if (!view) return vector;
    return minus(view->convertFrom(vector, nullptr), view->convertFrom(cg::Point{}, nullptr));
}

cg::Point vectorInWindow(cg::Point vector, const View* view) {
    if (!view) return vector;
    return minus(view->convertTo(vector, nullptr), view->convertTo(cg::Point{}, nullptr));
}

}  // namespace

cg::Point PanGestureRecognizer::translation(const View* view) const {
    return vectorInView(minus(centroid_, start_), view);
}

// Solves for start_ so that centroid_ - start_ equals the translation in window points; passing
// zero sets start_ to the current centroid.
void PanGestureRecognizer::setTranslation(cg::Point translation, const View* view) {
    start_ = minus(centroid_, vectorInWindow(translation, view));
}

// The rate runs from the oldest sample still inside the window to the newest one. Samples at
// t=0.00 with x=0 and t=0.05 with x=20 give 400 points per second on x. Pruning happens only in
// sample, so this also skips old samples by time: once the fingers rest longer than the window, no
// sample qualifies and the result is zero.
cg::Point PanGestureRecognizer::velocity(const View* view) const {
    const ns::TimeInterval now = ns::Clock::now();
    const Sample* first = nullptr;
    for (const auto& s : samples_) {
        if (s.time >= now - velocityWindow) {
            first = &s;
            break;
        }
    }
    if (!first || samples_.empty()) return {};
    const Sample& last = samples_.back();
    const double dt = last.time - first->time;
    // A single sample, or samples taken at the same instant, give zero rather than a division by
    // zero.
    if (dt <= 0) return {};
    const cg::Point moved = minus(last.location, first->location);
    return vectorInView({moved.x / dt, moved.y / dt}, view);
}

bool PanGestureRecognizer::hasMovedEnough(cg::Point movement) const {
    // A movement of (6, 8) has length 10 and just reaches beginDistance.
    return std::hypot(movement.x, movement.y) >= beginDistance;
}

// Example: the centroid goes from (100, 100) to (150, 100) when a finger joins, so start_ and
// down_ move by 50 and the translation reads as before. The samples restart so the jump does not
// count as speed.
void PanGestureRecognizer::rebase(cg::Point oldCentroid) {
    const cg::Point jump = minus(centroid_, oldCentroid);
    start_ = plus(start_, jump);
    down_ = plus(down_, jump);
    samples_.clear();
    sample(centroid_);
}

void PanGestureRecognizer::sample(cg::Point location) {
    const ns::TimeInterval now = ns::Clock::now();
    std::erase_if(samples_, [now](const Sample& s) { return s.time < now - velocityWindow; });
    samples_.push_back({now, location});
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event*) {
    const cg::Point old = centroid_;
    centroid_ = centroid(this->touches());
    if (this->touches().size() == touches.size()) {  // the first fingers
        start_ = down_ = centroid_;
        samples_.clear();
        sample(centroid_);
        return;
    }
    rebase(old);
    if (isRunning()) setState(State::changed);
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event*) {
    centroid_ = centroid(touches());
    sample(centroid_);
    // Whether to begin is asked only while the state is possible; after that every move is just
    // reported.
    touchesDidMove(state() == State::possible && hasMovedEnough(minus(centroid_, down_)));
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event*) {
    // An empty touch set means the last finger lifted, so the lifting touches supply the final
    // location.
    if (this->touches().empty()) {
        // The lift is the last sample: it counts for the velocity.
        sample(centroid(touches));
        finish(State::ended);
        return;
    }
    const cg::Point old = centroid_;
    centroid_ = centroid(this->touches());
    rebase(old);
    if (isRunning()) setState(State::changed);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event*) { finish(State::cancelled); }

// Clears the tracking so the next gesture's first touches start from nothing.
void PanGestureRecognizer::reset() {
    samples_.clear();
    centroid_ = start_ = down_ = {};
}

}  // namespace ui
