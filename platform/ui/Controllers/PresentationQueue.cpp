/*
 * Runs each window's presentations and dismissals one at a time. present and dismiss check a
 * request, then either start it or queue it in waiting_. A transition compares the shown part of
 * the chain before and after to find which controllers appear and disappear, calls their
 * will-callbacks, and places the views. It then schedules end(), which removes the views that
 * leave, unlinks the dismissed controllers, calls the did-callbacks, runs the completion and
 * starts the next request. After each step that calls out, tearDowns_ is checked, so a tearDown
 * made from a callback stops the step there.
 */
#include "platform/ui/Controllers/PresentationQueue.h"

#include <algorithm>

#include "platform/ui/Controllers/PresentationContainerView.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

using Controllers = std::vector<std::shared_ptr<ViewController>>;

// The controllers of `a` that are not in `b`, in a's order.
Controllers without(const Controllers& a, const Controllers& b) {
    // Uses a linear search per element, so the result keeps the order of `a`; a controller that
    // appears in both lists is left out.
    Controllers out;
    for (const auto& c : a)
        if (std::find(b.begin(), b.end(), c) == b.end()) out.push_back(c);
    return out;
}

// Controllers leave the screen from the top of the chain down.
Controllers topFirst(Controllers controllers) {
    std::reverse(controllers.begin(), controllers.end());
    return controllers;
}

// Any style but fullScreen, automatic included, counts as a sheet that leaves what lies beneath it
// on screen.
bool coversAll(const ViewController& controller) {
    return controller.modalPresentationStyle() == ModalPresentationStyle::fullScreen;
}

}  // namespace

// The chain

Controllers PresentationQueue::chain() const {
    Controllers out;
    // Follows the presented_ links up from the root; the result is empty when the window has no
    // root.
    for (auto c = window_.rootViewController(); c; c = c->presented_) out.push_back(c);
    return out;
}

Controllers PresentationQueue::shownOf(const Controllers& chain) const {
    std::size_t first = 0;
    // The loop starts at 1, so the root counts as shown even when nothing covers it. Example: for
    // [root, sheet A, full-screen B, sheet C], first ends at 2 and the shown part is [B, C].
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (coversAll(*chain[i])) first = i;
    // This is reached only for an empty chain, where first stays 0.
    if (first >= chain.size()) return {};
    return Controllers(chain.begin() + static_cast<std::ptrdiff_t>(first), chain.end());
}

Controllers PresentationQueue::shownControllers() const { return shownOf(chain()); }

std::shared_ptr<View> PresentationQueue::elementOf(ViewController& controller) const {
    // The window holds the root's view directly; a presented controller's view sits in its
    // container, which is null when it has none.
    if (controller.window_ == &window_) return controller.view();
    return controller.presentationContainer_;
}

void PresentationQueue::keepContainersOnTop(const View* added) {
    const auto controllers = chain();
    for (const auto& c : controllers)
        if (c->presentationContainer_.get() == added) return;
    for (const auto& c : controllers) {
        const auto& container = c->presentationContainer_;
        // Going in chain order leaves the last presented container frontmost.
        if (container && container->superview() == &window_) window_.bringSubviewToFront(container.get());
    }
}

// Requests

bool PresentationQueue::present(ViewController& context, const std::shared_ptr<ViewController>& controller,
                                bool animated, std::function<void()> completion) {
    // Fails when the context is not owned by a shared_ptr.
    const auto presenter = context.weak_from_this().lock();
    if (!presenter || !controller || controller == presenter) return false;
    // A controller shown elsewhere, or already waiting to be shown.
    if (controller->parent_ || controller->window_ || !controller->presenting_.expired() || controller->presented_)
        return false;
    // Refuses a second queued presentation of the same controller, or a second one from the same
    // presenter.
    for (const auto& request : waiting_)
        if (request.presenting && (request.controller == controller || request.presenter == presenter)) return false;
    const auto controllers = chain();
    // The presenter must be in this window's chain.
    if (std::find(controllers.begin(), controllers.end(), presenter) == controllers.end()) return false;
    if (presenter->beingDismissed_) return false;

    Request request{true, presenter, controller, animated, std::move(completion)};
    // A presenter that already presents something can only queue, and only behind the dismissal of
    // what it presents.
    if (presenter->presented_) {
        // Only a dismissal of what it presents, asked for already, makes room.
        if (!presenter->presented_->beingDismissed_) return false;
        waiting_.push_back(std::move(request));
        return true;
    }
    // Unlike a dismissal, a presentation asked for while the queue is busy is refused rather than
    // queued.
    if (isBusy()) return false;
    return startPresentation(std::move(request));
}

void PresentationQueue::dismiss(ViewController& receiver, bool animated, std::function<void()> completion) {
    ViewController* context = receiver.outermost();
    std::shared_ptr<ViewController> presenter;
    std::shared_ptr<ViewController> target;
    // A controller that presents something dismisses what it presents; otherwise it dismisses
    // itself through its presenter.
    if (context->presented_) {
        presenter = context->weak_from_this().lock();
        target = context->presented_;
    } else {
        presenter = context->presenting_.lock();
        target = context->weak_from_this().lock();
    }
    // A root that presents nothing has no presenter, so nothing happens; a second dismissal of the
    // same target also stops here.
    if (!presenter || !target || target->beingDismissed_) return;
    // Marks the target and everything above it, so later presents from them and repeated
    // dismissals are refused.
    for (ViewController* c = target.get(); c; c = c->presented_.get()) c->beingDismissed_ = true;

    Request request{false, presenter, target, animated, std::move(completion)};
    if (isBusy()) {
        waiting_.push_back(std::move(request));
        return;
    }
    startDismissal(std::move(request));
}

void PresentationQueue::startNext() {
    // A dropped request returns without setting running_, so the loop tries the next one. The loop
    // stops once a request has started.
    while (!running_ && !waiting_.empty()) {
        Request request = std::move(waiting_.front());
        waiting_.pop_front();
        if (request.presenting) {
            startPresentation(std::move(request));
        } else {
            startDismissal(std::move(request));
        }
    }
}

// Transitions

bool PresentationQueue::startPresentation(Request request) {
    const auto presenter = request.presenter;
    const auto controller = request.controller;
    // A waiting presentation whose presenter has left the chain, or presents
    // something again, is dropped.
    const auto before = chain();
    // The state is checked again because it may have changed while the request waited.
    if (std::find(before.begin(), before.end(), presenter) == before.end() || presenter->presented_ ||
        presenter->beingDismissed_ || controller->window_ || controller->parent_ || !controller->presenting_.expired())
        return false;

    // Taken before the new controller is linked in, so it can be compared with the chain
    // afterwards.
    const auto shownBefore = shownOf(before);
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    auto container = std::make_shared<PresentationContainerView>(window_.bounds(), !coversAll(*controller));
    controller->presentationContainer_ = container;
    const bool animated = request.animated;

    // Set before any callback, so requests made from inside callbacks find the queue busy.
    running_.emplace(Transition{std::move(request), {}, {}, {}, {}});
    const auto shownAfter = shownControllers();
    // Example: presenting full-screen C over [root] gives appearing [C] and disappearing [root]. A
    // sheet gives appearing [C] and no disappearing.
    running_->appearing = without(shownAfter, shownBefore);
    running_->disappearing = topFirst(without(shownBefore, shownAfter));
    for (const auto& c : running_->disappearing)
        if (auto element = elementOf(*c)) running_->leaving.push_back(element);

    const auto generation = tearDowns_;
    container->setContent(controller->view());  // loads it: viewDidLoad runs here
    // A tearDown made from viewDidLoad has already cleared everything, so the step stops without
    // touching the window.
    if (generation != tearDowns_) return true;
    beginAppearance(*running_);
    if (generation != tearDowns_) return true;
    // The container joins the window only after the will-appear callbacks have run.
    window_.addSubview(container);
    container->layoutIfNeeded();  // the layout at the final size, before did-appear
    if (animated) {
        // It starts off screen so the animation slides it up into place; without animation it
        // simply appears in place.
        container->moveOffScreen();
        std::weak_ptr<PresentationContainerView> weak = container;
        // The weak capture lets a torn-down container be released while the animation is still
        // pending.
        View::animate(ViewController::transitionDuration, [weak] {
            if (const auto c = weak.lock()) c->moveOnScreen();
        });
    }
    scheduleEnd(animated);
    return true;
}

bool PresentationQueue::startDismissal(Request request) {
    const auto presenter = request.presenter;
    const auto target = request.controller;
    const auto before = chain();
    const auto at = std::find(before.begin(), before.end(), target);
    // Dropped when the presenter no longer presents the target; clearing the marks allows a later
    // dismissal.
    if (presenter->presented_ != target || at == before.end()) {
        // Dropped: what it would dismiss is no longer there.
        for (ViewController* c = target.get(); c; c = c->presented_.get()) c->beingDismissed_ = false;
        return false;
    }
    // The target together with everything it presents in turn, lowest first.
    const Controllers dismissed(at, before.end());
    const auto shownBefore = shownOf(before);
    // What will be shown once the chain is cut just below the target.
    const auto shownAfter = shownOf(Controllers(before.begin(), at));
    const bool animated = request.animated;

    running_.emplace(Transition{std::move(request), {}, {}, dismissed, {}});
    running_->appearing = without(shownAfter, shownBefore);
    running_->disappearing = topFirst(without(shownBefore, shownAfter));
    // Only the topmost container slides away; the ones below it are removed at once further down.
    const auto top = dismissed.back()->presentationContainer_;
    running_->leaving.push_back(top);

    const auto generation = tearDowns_;
    beginAppearance(*running_);
    if (generation != tearDowns_) return true;
    // The views uncovered come back beneath the one that goes.
    for (const auto& c : Controllers(running_->appearing)) {
        const auto element = elementOf(*c);
        // Views already in the window, such as those beneath a sheet, are left where they are.
        if (!element || element->superview() == &window_) continue;
        element->setFrame(window_.bounds());
        if (c->window_ == &window_) {
            // The root's view goes to the bottom of the window.
            window_.insertSubview(element, 0);
        } else {
            // An uncovered container goes just below the one that slides away, so it is revealed
            // by the slide.
            window_.insertSubviewBelow(element, top.get());
        }
        if (generation != tearDowns_) return true;
    }
    // Those between the presenter and the top go at once, unseen.
    for (const auto& c : dismissed) {
        if (c->presentationContainer_ != top && c->presentationContainer_) c->presentationContainer_->removeFromSuperview();
        if (generation != tearDowns_) return true;
    }
    // Lays out the uncovered views at their final size before the slide starts.
    window_.layoutIfNeeded();
    if (animated && top) {
        std::weak_ptr<PresentationContainerView> weak = top;
        View::animate(ViewController::transitionDuration, [weak] {
            if (const auto c = weak.lock()) c->moveOffScreen();
        });
    }
    scheduleEnd(animated);
    return true;
}

void PresentationQueue::beginAppearance(Transition& transition) {
    const bool animated = transition.request.animated;
    // The lists are copied because a callback's tearDown would destroy the transition that owns
    // them; disappearing controllers are called first.
    const auto disappearing = transition.disappearing;
    const auto appearing = transition.appearing;
    for (const auto& c : disappearing) c->beginAppearanceTransition(false, animated);
    for (const auto& c : appearing) c->beginAppearanceTransition(true, animated);
}

void PresentationQueue::scheduleEnd(bool animated) {
    // The weak capture means a queue that has been destroyed makes the scheduled work do nothing.
    std::weak_ptr<PresentationQueue> weak = weak_from_this();
    scheduledEnd_ = std::make_shared<ns::WorkItem>([weak] {
        if (const auto queue = weak.lock()) queue->end();
    });
    if (animated) {
        ns::MainQueue::shared().asyncAfter(ns::Clock::now() + ViewController::transitionDuration, scheduledEnd_);
    } else {
        ns::MainQueue::shared().async(scheduledEnd_);
    }
}

void PresentationQueue::end() {
    if (!running_) return;
    // Moved out, so the queue counts as idle unless requests are still waiting.
    std::optional<Transition> transition = std::move(running_);
    running_.reset();
    scheduledEnd_.reset();
    const auto generation = tearDowns_;

    // Leaving the window cancels the touches on these views.
    for (const auto& element : transition->leaving) {
        element->removeFromSuperview();
        if (generation != tearDowns_) return;
    }
    if (!transition->request.presenting) {
        const auto& presenter = transition->request.presenter;
        // Unlinks the target only if the presenter still presents it.
        if (presenter->presented_ == transition->request.controller) presenter->presented_.reset();
        for (const auto& c : transition->dismissed) {
            // Takes the view off its container, so the controller's view can be placed again
            // later.
            if (const auto& container = c->presentationContainer_) container->setContent(nullptr);
            c->presentationContainer_.reset();
            c->presenting_.reset();
            c->presented_.reset();
            c->beingDismissed_ = false;
        }
    }
    for (const auto& c : transition->disappearing) c->endAppearanceTransition();
    for (const auto& c : transition->appearing) c->endAppearanceTransition();
    if (generation != tearDowns_) return;

    auto completion = std::move(transition->request.completion);
    // Releases the transition's references to the dismissed controllers before the completion
    // runs.
    transition.reset();  // dismissed controllers go here unless held elsewhere
    // The waiting transitions keep their turn: until they have started, the
    // completion's own requests find the queue busy.
    if (completion) completion();
    if (generation != tearDowns_) return;
    // Skipped after a tearDown, which has already emptied waiting_.
    startNext();
}

void PresentationQueue::tearDown() {
    // Incremented first, so any step under way sees the change as soon as control returns to it.
    ++tearDowns_;
    if (scheduledEnd_) scheduledEnd_->cancel();
    scheduledEnd_.reset();
    running_.reset();
    waiting_.clear();
    // The chain is read before any links are reset, so every presented controller is reached. None
    // of them gets an appearance callback.
    const auto controllers = chain();
    for (const auto& c : controllers) {
        if (const auto& container = c->presentationContainer_) {
            container->removeFromSuperview();
            container->setContent(nullptr);
        }
        c->presentationContainer_.reset();
        c->presenting_.reset();
        c->presented_.reset();
        c->beingDismissed_ = false;
    }
}

}  // namespace ui
