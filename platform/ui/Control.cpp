/*
 * Keeps the target-action registrations and turns one tracked touch into control events. The four
 * touch handlers drive the tracking hooks and the state flags, and then call sendActions.
 * finishTouch resets the touch, tracking, inside and highlight state before endTracking or
 * cancelTracking runs. Each registration gets an id that only grows, so sendActions can drop,
 * after its loop, the registrations whose target has gone, even if actions changed the list
 * meanwhile.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/Event.h"
#include "platform/ui/Touch.h"

namespace ui {

Control::~Control() = default;

void Control::setEnabled(bool enabled) {
    // Disabling the control also drops its highlight.
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
}

// Targets and actions

void Control::addRegistration(const void* target, ControlEvents events,
                              std::function<bool(Control&, const Event*)> call) {
    // A registration with no events could never fire, so none is stored.
    if (events.isEmpty()) return;
    registrations_.push_back(Registration{nextRegistration_++, target, events, std::move(call)});
}

void Control::removeTarget(const void* target, ControlEvents events) {
    // A null target matches every registration. For example, a registration for touchDown |
    // touchUpInside that loses touchDown keeps touchUpInside (64).
    for (auto& r : registrations_)
        if (!target || r.target == target) r.events = ControlEvents{r.events.rawValue & ~events.rawValue};
    // Registrations left with no events are erased after the loop, so the iteration is not
    // disturbed.
    std::erase_if(registrations_, [](const Registration& r) { return r.events.isEmpty(); });
}

// Unlike removeTarget, a null target here matches only registrations that were stored with a null
// target.
ControlEvents Control::controlEvents(const void* target) const {
    ControlEvents all;
    for (const auto& r : registrations_)
        if (r.target == target) all = all | r.events;
    return all;
}

ControlEvents Control::allControlEvents() const {
    ControlEvents all;
    for (const auto& r : registrations_) all = all | r.events;
    return all;
}

void Control::sendActions(ControlEvents events, const Event* event) {
    // Actions may add or remove registrations, or release this control.
    const auto keep = weak_from_this().lock();
    // The loop runs over a copy. A registration added during an action waits until the next send.
    // One removed during the send still gets this call.
    const auto registrations = registrations_;
    std::vector<std::uint64_t> gone;
    for (const auto& r : registrations)
        if (r.events.intersects(events) && !r.call(*this, event)) gone.push_back(r.id);
    // Matching is by id rather than by position, because actions may have reordered or shrunk the
    // live list.
    std::erase_if(registrations_, [&gone](const Registration& r) {
        return std::find(gone.begin(), gone.end(), r.id) != gone.end();
    });
}

// Tracking

bool Control::beginTracking(const Touch&, const Event*) { return true; }
bool Control::continueTracking(const Touch&, const Event*) { return true; }
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

std::shared_ptr<Touch> Control::trackedTouch(const TouchSet& touches) const {
    // The touch is held weakly, so a touch that no longer exists counts as untracked.
    const auto current = touch_.lock();
    if (!current) return nullptr;
    // Only the tracked touch matters; any other fingers in the same set are ignored.
    const auto it = std::find(touches.begin(), touches.end(), current);
    return it == touches.end() ? nullptr : current;
}

bool Control::isInside(const Touch& touch) const {
    // The negative inset grows the bounds on each side. A 44 × 44 button at the origin counts
    // points from −70 to 114 on each axis as inside.
    return bounds().insetBy(-touchInsideMargin, -touchInsideMargin).contains(touch.location(this));
}

// Touches the control does not track (refused, disabled, or a second finger)
// stop here: they reach neither its targets nor the views beneath.
void Control::touchesBegan(const TouchSet& touches, const Event* event) {
    // While a touch is already held, a second finger is swallowed here. Only the first touch in
    // the set is tracked.
    if (!enabled_ || touch_.lock() || touches.empty()) return;
    // beginTracking or an action may release the last other owner of this control.
    const auto keep = weak_from_this().lock();
    const auto touch = touches.front();
    touch_ = touch;
    // A new touch starts inside, since it landed on the control.
    touchInside_ = true;
    setHighlighted(true);
    tracking_ = beginTracking(*touch, event);
    // A refused touch is let go at once, and no touchDown goes out.
    if (!tracking_) {
        finishTouch();
        return;
    }
    sendActions(ControlEvents::touchDown, event);
}

void Control::touchesMoved(const TouchSet& touches, const Event* event) {
    const auto touch = trackedTouch(touches);
    if (!touch) return;
    const auto keep = weak_from_this().lock();
    const bool wasInside = touchInside_;
    touchInside_ = isInside(*touch);
    setHighlighted(touchInside_);
    // Once continueTracking returns false, it is not called again for this touch, but drag events
    // still go out.
    if (tracking_) tracking_ = continueTracking(*touch, event);
    ControlEvents drag;
    // For example, a finger that was inside and is now outside sends touchDragExit.
    if (touchInside_) {
        drag = wasInside ? ControlEvents::touchDragInside : ControlEvents::touchDragEnter;
    } else {
        drag = wasInside ? ControlEvents::touchDragExit : ControlEvents::touchDragOutside;
    }
    sendActions(drag, event);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event) {
    const auto touch = trackedTouch(touches);
    if (!touch) return;
    const auto keep = weak_from_this().lock();
    const bool inside = isInside(*touch);
    // Read before finishTouch clears it.
    const bool wasTracking = tracking_;
    // State is reset first, so endTracking and the targets see the control unhighlighted and not
    // tracking.
    finishTouch();
    if (wasTracking) endTracking(touch.get(), event);
    sendActions(inside ? ControlEvents::touchUpInside : ControlEvents::touchUpOutside, event);
}

void Control::touchesCancelled(const TouchSet& touches, const Event* event) {
    const auto touch = trackedTouch(touches);
    if (!touch) return;
    const auto keep = weak_from_this().lock();
    const bool wasTracking = tracking_;
    finishTouch();
    if (wasTracking) cancelTracking(event);
    sendActions(ControlEvents::touchCancel, event);
}

void Control::finishTouch() {
    // Letting go of the touch lets the next touch begin.
    touch_.reset();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
}

}  // namespace ui
