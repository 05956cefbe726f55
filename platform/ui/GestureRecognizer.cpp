/*
 * Runs the recogniser's state machine. The window feeds touches in through receive, subclasses
 * move the state through touchesDidMove and finish, and every change passes from setState to
 * apply. Beginning is settled against neighbours, the other recognisers sharing a touch:
 * tryToBegin waits on them or fails them, and fail wakes any neighbour that was waiting on this
 * one. Actions run in sendActions. An ended, cancelled or failed state set during an action is
 * parked in stateAfterAction_ and applied after the outermost action returns. resetWhenIdle makes
 * a finished recogniser possible again only once no touch is held or lifting and no action is
 * running.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/Window.h"

namespace ui {

GestureRecognizer::GestureRecognizer() = default;
GestureRecognizer::~GestureRecognizer() = default;

// Targets

void GestureRecognizer::addRegistration(const void* target, std::function<bool(GestureRecognizer&)> call) {
    registrations_.push_back({target, std::move(call)});
}

void GestureRecognizer::removeTarget(const void* target) {
    // A null target removes every registration. Otherwise it removes each one registered under
    // that exact pointer, so a target added twice loses both.
    std::erase_if(registrations_, [target](const Registration& r) { return !target || r.target == target; });
}

void GestureRecognizer::sendActions() {
    // Actions may drop the last other owner, or change the registrations.
    const auto keep = weak_from_this().lock();
    // A counter, not a flag, because an action that sets began or changed runs sendActions again
    // inside this call.
    ++sendingActions_;
    stateDidChange();
    // Loops over a copy so actions may add or remove targets safely. Targets added meanwhile first
    // run on the next call.
    const auto registrations = registrations_;
    std::vector<const void*> gone;
    for (const auto& r : registrations)
        if (!r.call(*this)) gone.push_back(r.target);
    --sendingActions_;
    // Targets whose weak pointer expired returned false; they are removed only after the loop.
    for (const void* target : gone) removeTarget(target);
    // Only the outermost call applies the parked state, so its actions run once, with
    // sendingActions_ back at zero.
    if (sendingActions_ == 0 && stateAfterAction_) {
        const State next = *stateAfterAction_;
        stateAfterAction_.reset();
        apply(next);
    }
}

// States

void GestureRecognizer::setState(State state) {
    // Only ended, cancelled and failed are deferred; began and changed set from an action apply at
    // once.
    if (sendingActions_ > 0 && (state == State::ended || state == State::cancelled || state == State::failed)) {
        stateAfterAction_ = state;
        return;
    }
    apply(state);
}

void GestureRecognizer::apply(State state) {
    const auto keep = weak_from_this().lock();
    switch (state_) {
        case State::possible:
            // From possible only began and failed count; ended or cancelled are ignored here, and
            // finish turns them into failed.
            if (state == State::began) tryToBegin();
            if (state == State::failed) fail();
            return;
        case State::began:
        case State::changed:
            // A running gesture takes changed, ended or cancelled and runs the actions for each. A
            // finished one then resets at once if its touches have already lifted.
            if (state == State::possible || state == State::began || state == State::failed) return;
            state_ = state;
            sendActions();
            if (!isRunning()) resetWhenIdle();
            return;
        default:
            return;  // finished: nothing moves it until its touches lift
    }
}

void GestureRecognizer::tryToBegin() {
    // Fails when disabled, detached, or refused by shouldBegin or the delegate.
    if (!enabled_ || !view_ || !shouldBegin()) {
        fail();
        return;
    }
    const auto neighbours = this->neighbours();
    for (const auto& other : neighbours) {
        // If any still-possible neighbour must fail first, no other check is made and the state
        // stays possible.
        if (other->state_ == State::possible && shouldRequireFailure(*other)) {
            waitingToBegin_ = true;  // tried again when that one fails
            return;
        }
    }
    for (const auto& other : neighbours) {
        // A running neighbour that cannot recognise together makes this one fail rather than wait.
        if (other->isRunning() && !together(*this, *other)) {
            fail();
            return;
        }
    }
    waitingToBegin_ = false;
    state_ = State::began;
    // Asked with this one running, so a delegate can tell by its state.
    for (const auto& other : neighbours) {
        if (other->state_ != State::possible) continue;
        // A still-possible neighbour fails if the pair may not recognise together, or if it waits
        // on this one; its failure may in turn wake others.
        if (!together(*this, *other) || other->shouldRequireFailure(*this)) other->fail();
    }
    if (cancelsTouchesInView_ && !touches_.empty()) {
        // The window is found through the first touch, and every held touch is handed to it.
        if (Window* window = touches_.front()->window()) window->takeTouchesFromViews(touches_);
    }
    // Checked again because neighbours' failures or delegates may have moved this recogniser off
    // began, for instance by disabling it.
    if (state_ == State::began) sendActions();
}

void GestureRecognizer::fail() {
    // Only a possible recogniser fails; a running one is cancelled instead.
    if (state_ != State::possible) return;
    const auto keep = weak_from_this().lock();
    state_ = State::failed;
    waitingToBegin_ = false;
    for (const auto& other : neighbours()) {
        // Only neighbours that marked themselves waiting and still require this one's failure
        // retry; tryToBegin makes them wait again if another blocker remains.
        if (other->waitingToBegin_ && other->state_ == State::possible && other->shouldRequireFailure(*this))
            other->tryToBegin();
    }
    resetWhenIdle();
}

void GestureRecognizer::touchesDidMove(bool readyToBegin) {
    if (isRunning()) {
        setState(State::changed);
    } else if (state_ == State::possible && readyToBegin && !waitingToBegin_) {
        setState(State::began);
    }
}

void GestureRecognizer::finish(State state) {
    if (isRunning()) {
        setState(state);
    } else if (state_ == State::possible) {
        // A finished recogniser ignores the call.
        setState(State::failed);
    }
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Enabling again only sets the flag; a finished recogniser still waits for its touches to
    // lift.
    if (enabled) return;
    if (isRunning()) {
        setState(State::cancelled);  // from an action: once it returns
    } else {
        fail();
    }
}

// Relations

std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::neighbours() const {
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    const auto collect = [&](const TouchSet& touches) {
        for (const auto& touch : touches) {
            for (auto& other : touch->gestureRecognizers()) {
                // Detached recognisers are skipped, and a recogniser sharing several touches is
                // listed once.
                if (other.get() == this || !other->view_) continue;
                if (std::find(result.begin(), result.end(), other) == result.end()) result.push_back(std::move(other));
            }
        }
    };
    collect(touches_);
    // Lifting touches count too, so a recogniser that fails as its last touch lifts can still wake
    // those waiting on it.
    collect(lifting_);
    return result;
}

bool GestureRecognizer::together(GestureRecognizer& a, GestureRecognizer& b) {
    return a.canRecognizeSimultaneously(b) || b.canRecognizeSimultaneously(a);
}

bool GestureRecognizer::shouldBegin() {
    const auto delegate = delegate_.lock();
    // With no delegate the recogniser may begin.
    return !delegate || delegate->gestureRecognizerShouldBegin(*this);
}

bool GestureRecognizer::canRecognizeSimultaneously(GestureRecognizer& other) {
    const auto delegate = delegate_.lock();
    // With no delegate it does not recognise together.
    return delegate && delegate->shouldRecognizeSimultaneously(*this, other);
}

bool GestureRecognizer::shouldRequireFailure(const GestureRecognizer&) const { return false; }

// Touches

cg::Point GestureRecognizer::centroid(const TouchSet& touches) {
    cg::Point sum;
    for (const auto& touch : touches) {
        const cg::Point p = touch->location(nullptr);
        sum.x += p.x;
        sum.y += p.y;
    }
    // An empty set gives the origin. Touches at (0,0) and (10,4) give (5,2).
    if (touches.empty()) return sum;
    const double n = double(touches.size());
    return {sum.x / n, sum.y / n};
}

cg::Point GestureRecognizer::location(const View* view) const {
    const cg::Point p = touches_.empty() ? lastLocation_ : centroid(touches_);
    return view ? view->convertFrom(p, nullptr) : p;
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event*) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event*) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event*) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event*) {}

bool GestureRecognizer::takesNewTouches() const {
    return enabled_ && view_ && (state_ == State::possible || isRunning());
}

void GestureRecognizer::receive(Touch::Phase phase, const TouchSet& touches, const Event* event) {
    if (!view_) return;  // detached by an earlier action of the same delivery
    const auto keep = weak_from_this().lock();
    // Taken before the touches change: a finished recogniser still records and drops touches, but
    // its subclass hooks are not called.
    const bool taking = state_ == State::possible || isRunning();
    switch (phase) {
        case Touch::Phase::began:
            for (const auto& touch : touches) {
                if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) touches_.push_back(touch);
                // A running gesture keeps a joining finger from the view.
                if (isRunning() && cancelsTouchesInView_) touch->deliveredToView_ = false;
            }
            if (taking) touchesBegan(touches, event);
            break;
        case Touch::Phase::moved:
            if (taking) touchesMoved(touches, event);
            break;
        case Touch::Phase::ended:
        case Touch::Phase::cancelled:
            // Taken over every held touch before the lifted ones are removed, so location() after
            // the last lift reports where they were.
            lastLocation_ = centroid(touches_);
            lifting_ = touches;
            std::erase_if(touches_, [&](const auto& t) {
                return std::find(touches.begin(), touches.end(), t) != touches.end();
            });
            if (taking) {
                if (phase == Touch::Phase::ended) {
                    touchesEnded(touches, event);
                } else {
                    touchesCancelled(touches, event);
                }
            }
            lifting_.clear();
            break;
        default:
            break;
    }
    // Checked after every delivery so that a finished recogniser becomes possible once its last
    // touch has lifted.
    resetWhenIdle();
}

void GestureRecognizer::resetWhenIdle() {
    // Stays as it is while any touch is held or lifting, while running, or while actions are on
    // the stack.
    if (!touches_.empty() || !lifting_.empty() || isRunning() || sendingActions_ > 0) return;
    state_ = State::possible;
    waitingToBegin_ = false;
    reset();
}

void GestureRecognizer::forget() {
    // Unlike resetWhenIdle, this clears everything at once, including a parked state, and runs no
    // actions.
    touches_.clear();
    lifting_.clear();
    stateAfterAction_.reset();
    waitingToBegin_ = false;
    state_ = State::possible;
    reset();
}

void GestureRecognizer::attach(View* view) {
    // Attaching again to the same view keeps the state; any other view, or null, forgets it.
    if (view_ != view) forget();
    view_ = view;
}

}  // namespace ui
