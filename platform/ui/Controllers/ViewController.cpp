/*
 * Implements a controller's view loading, its appearance state machine and child containment.
 * present and dismiss forward to the PresentationQueue of the window at the foot of the chain.
 * That window is found by walking from the outermost container back along the presenting_ links
 * until a window's root is reached. The presented and presenting accessors read from the outermost
 * container, so every child inside a presented controller sees the same links.
 */
#include "platform/ui/Controllers/ViewController.h"

#include <algorithm>

#include "platform/ns/FatalError.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Controllers/PresentationQueue.h"
#include "platform/ui/Window.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::ViewController(const ns::Coder&) {}

ViewController::~ViewController() {
    // Clears the children's raw parent pointers so they do not point at a destroyed controller.
    for (auto& child : children_) child->parent_ = nullptr;
}

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        // A loadView override that never calls setView stops the program here, before viewDidLoad
        // runs.
        if (!view_) ns::fatalError("loadView() did not set the view of a view controller");
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() { setView(std::make_shared<View>()); }

// ---- Navigation controller ----

void ViewController::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    // Only a navigation controller that is the direct parent is told about the change.
    if (auto* navigation = dynamic_cast<NavigationController*>(parent_)) navigation->titleDidChange(*this);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (ViewController* c = parent_; c; c = c->parent_)
        if (auto* navigation = dynamic_cast<NavigationController*>(c))
            return std::static_pointer_cast<NavigationController>(navigation->shared_from_this());
    return nullptr;
}

// ---- end of navigation controller ----

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view's link back to this controller is cleared before it is replaced.
    if (view_) view_->viewController_.reset();
    view_ = std::move(view);
    // The link is empty when this controller is not owned by a shared_ptr.
    if (view_) view_->viewController_ = weak_from_this();
}

// Appearance

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // Keeps the controller alive while the callbacks run, since they may drop the last other
    // reference.
    const auto keep = weak_from_this().lock();
    if (isAppearing) {
        // Example: a second will-appear while the view is appearing or has appeared returns before
        // any callback.
        if (appearance_ == Appearance::appearing || appearance_ == Appearance::appeared) return;
        view();  // viewDidLoad comes before the first viewWillAppear
        appearance_ = Appearance::appearing;
        // Remembered so the matching did-callback gets the same flag.
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappearing || appearance_ == Appearance::disappeared) return;
        appearance_ = Appearance::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    if (!shouldAutomaticallyForwardAppearanceMethods()) return;
    // Copied because a callback may add or remove children during the loop.
    const auto children = children_;
    for (const auto& child : children) child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    const auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    if (!shouldAutomaticallyForwardAppearanceMethods()) return;
    const auto children = children_;
    for (const auto& child : children) child->endAppearanceTransition();
}

// Child controllers

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    if (!child || child->parent_ == this) return;
    // A controller cannot contain itself or one of its containers.
    for (const ViewController* c = this; c; c = c->parent_)
        if (c == child.get()) return;
    child->removeFromParent();
    child->willMove(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParent() {
    ViewController* parent = parent_;
    if (!parent) return;
    // The parent's children_ may hold the last reference, so one is kept until didMove has run.
    const auto keep = weak_from_this().lock();
    parent_ = nullptr;
    std::erase_if(parent->children_, [this](auto& c) { return c.get() == this; });
    didMove(nullptr);
}

// Presentation

ViewController* ViewController::outermost() {
    ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

const ViewController* ViewController::outermost() const {
    const ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

Window* ViewController::chainWindow() const {
    // Holding the step's presenter alive keeps `c` valid while the next link is read.
    std::shared_ptr<const ViewController> below;  // keeps the step alive
    for (const ViewController* c = outermost(); c;) {
        if (c->window_) return c->window_;
        below = c->presenting_.lock();
        c = below.get();
    }
    return nullptr;
}

bool ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    ViewController* context = outermost();
    Window* window = context->chainWindow();
    if (!window) return false;
    return window->presentations().present(*context, controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    // Passes this controller itself; the queue finds the outermost container on its own.
    Window* window = chainWindow();
    if (!window) return;
    window->presentations().dismiss(*this, animated, std::move(completion));
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const { return outermost()->presented_; }

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return outermost()->presenting_.lock();
}

}  // namespace ui
