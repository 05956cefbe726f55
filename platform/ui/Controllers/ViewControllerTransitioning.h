#pragma once

#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/ns/Clock.h"

namespace ui {

class View;
class ViewController;

// The two controllers of a presentation or dismissal, as an animator sees
// them: `from` is on screen as the transition starts, `to` as it ends.
enum class TransitionContextKey { from, to };

// What an animator is given for one transition: the view in which it runs,
// the controllers and views taking part, where each view must end, and a way
// to say that the animator is done.
class ViewControllerContextTransitioning {
public:
    virtual ~ViewControllerContextTransitioning() = default;

    // The view that holds the transition's views while it runs.
    virtual std::shared_ptr<View> containerView() const = 0;
    virtual bool isAnimated() const = 0;
    virtual std::shared_ptr<ViewController> viewController(TransitionContextKey key) const = 0;
    // The view of that controller the animator moves; none where the
    // animator must leave it alone.
    virtual std::shared_ptr<View> view(TransitionContextKey key) const = 0;
    // Where `controller`'s view lies when the transition ends (a zero
    // rectangle where that is not known, as for a view that leaves).
    virtual cg::Rect finalFrame(const ViewController& controller) const = 0;
    // Called once, when the animator has finished moving the views.
    virtual void completeTransition(bool didComplete) = 0;
};

// Moves the views of a transition.
class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual ns::TimeInterval transitionDuration(const ViewControllerContextTransitioning* context) const = 0;
    // Starts the animation; it must end with context->completeTransition.
    virtual void animateTransition(const std::shared_ptr<ViewControllerContextTransitioning>& context) = 0;
};

}  // namespace ui
