/*
 * Keeps a stack of child controllers and moves between them, either at once or through a timed
 * transition. push and popViewController change stack_ first. They then call changeAtOnce while
 * the container is off screen, or startTransition once it has appeared in a window.
 * startTransition stores a Transition that holds both controllers, the touch hold and a queued
 * end; endTransition finishes the appearance callbacks and the parent change. updateBar refreshes
 * the shared NavigationBar after each change and listens to the top controller's navigation item.
 * While transition_ is set, every further push or pop is refused.
 */
#include "platform/ui/Controllers/NavigationController.h"

#include <algorithm>

#include "platform/ns/SharedSelf.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// The container's own view: puts the bar right below its top safe-area
// inset, across its width.
class NavigationContainerView : public View {
public:
    NavigationContainerView(const cg::Rect& frame, std::shared_ptr<NavigationBar> bar)
        : View(frame), bar_(std::move(bar)) {}
    void layoutSubviews() override {
        const cg::Rect b = bounds();
        // The bar sits at the top safe-area inset, not at zero; NavigationBar::layoutSubviews then
        // stretches its background back up over the gap above it.
        bar_->setFrame({b.origin.x, b.origin.y + safeAreaInsets().top, b.size.width, NavigationBar::height});
    }

private:
    std::shared_ptr<NavigationBar> bar_;
};

constexpr auto fill = AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight;

}  // namespace

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : bar_(std::make_shared<NavigationBar>()) {
    // A root that is null, already has a parent or is being presented is not adopted, so the stack
    // starts empty and the first push changes at once.
    if (!rootViewController || rootViewController->parent() || rootViewController->presentingViewController()) return;
    addChild(rootViewController);
    stack_.push_back(rootViewController);
    rootViewController->didMove(this);
}

NavigationController::~NavigationController() {
    // Removes the handler that updateBar installed on the bar owner's navigation item, and cancels
    // any queued end of a transition.
    if (const auto owner = barOwner_.lock()) owner->navigationItem().setItemsDidChange({});
    if (transition_ && transition_->end) transition_->end->cancel();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// The view

void NavigationController::loadView() {
    auto view = std::make_shared<NavigationContainerView>(Screen::main().bounds(), bar_);
    contentView_ = std::make_shared<View>(view->bounds());
    contentView_->setAutoresizingMask(fill);
    // The children's safe area gains the bar's 44 points on top of the window's inset, so their
    // content starts below the bar.
    contentView_->setAdditionalSafeAreaInsets({NavigationBar::height, 0, 0, 0});
    view->addSubview(contentView_);
    // Added after the content view, the bar is drawn above the sliding controller views.
    view->addSubview(bar_);
    setView(view);
    if (const auto top = topViewController()) placeView(*top, true);
    // Needed here as well as on each move, because changes made before the view loaded skipped
    // updateBar.
    updateBar();
}

void NavigationController::viewDidLoad() {}

void NavigationController::placeView(ViewController& controller, bool above) {
    const auto view = controller.view();
    // The transform is cleared first so that the frame set next is the view's real frame, not one
    // shifted by a leftover slide offset.
    view->setTransform(cg::AffineTransform::identity());
    view->setFrame(contentView_->bounds());
    view->setAutoresizingMask(fill);
    if (above) {
        contentView_->addSubview(view);
    } else {
        // Index 0 puts the view beneath the one already shown, which a pop needs so the outgoing
        // view can slide off above it.
        contentView_->insertSubview(view, 0);
    }
}

// Appearance: the top controller's alone (during a move, the incoming one's).

std::shared_ptr<ViewController> NavigationController::shownTop() const {
    // During a transition the incoming controller already counts as shown, so the container's
    // appearance calls reach it and not the outgoing one.
    return transition_ ? transition_->to : topViewController();
}

void NavigationController::viewWillAppear(bool animated) {
    visible_ = true;
    if (const auto top = shownTop()) top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool) {
    appeared_ = true;
    if (const auto top = shownTop()) top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated) {
    appeared_ = false;
    if (const auto top = shownTop()) top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool) {
    visible_ = false;
    if (const auto top = shownTop()) top->endAppearanceTransition();
}

// Push and pop

bool NavigationController::transitionsNow() { return isViewLoaded() && view()->window() && appeared_; }

bool NavigationController::push(const std::shared_ptr<ViewController>& controller, bool animated) {
    // Refuses self, a running transition, a controller with a parent or a presenter, and one
    // already in the stack, so no controller is held twice.
    if (!controller || controller.get() == this || transition_ || controller->parent() ||
        controller->presentingViewController() || std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        return false;
    const auto from = topViewController();
    addChild(controller);
    stack_.push_back(controller);
    // With no previous top (an empty stack left by a refused root) there is nothing to slide from,
    // so the change happens at once.
    if (transitionsNow() && from) {
        startTransition(from, controller, true, animated);
    } else {
        changeAtOnce(from, controller, true);
    }
    return true;
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2 || transition_) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    // willMove(nullptr) is sent now; removeFromParent follows only when the change or the
    // transition ends.
    from->willMove(nullptr);
    if (transitionsNow()) {
        startTransition(from, topViewController(), false, animated);
    } else {
        changeAtOnce(from, topViewController(), false);
    }
    return from;
}

void NavigationController::changeAtOnce(const std::shared_ptr<ViewController>& from,
                                        const std::shared_ptr<ViewController>& to, bool pushing) {
    // Holds the container alive while the child callbacks below run outside code.
    const auto keep = ns::sharedSelf(this);
    if (isViewLoaded()) {
        // Begin calls go out only while the container is visible, so a change made off screen
        // sends no will-callbacks.
        if (visible_ && from) from->beginAppearanceTransition(false, false);
        if (visible_) to->beginAppearanceTransition(true, false);
        placeView(*to, pushing);
        if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
        updateBar();
        if (visible_ && from) from->endAppearanceTransition();
        if (appeared_) to->endAppearanceTransition();
    }
    if (pushing) {
        to->didMove(this);
    } else if (from) {
        from->removeFromParent();
    }
}

void NavigationController::startTransition(const std::shared_ptr<ViewController>& from,
                                           const std::shared_ptr<ViewController>& to, bool pushing, bool animated) {
    const auto keep = ns::sharedSelf(this);
    // The window's touch hold lasts as long as this Transition, so touches stay blocked until
    // endTransition destroys it.
    transition_.emplace(Transition{from, to, pushing, view()->window()->beginIgnoringTouches(), nullptr});
    // The incoming view comes above the outgoing one on a push, beneath it on a pop.
    placeView(*to, pushing);
    from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
    updateBar();
    // Lays out the newly placed view now, so its frame is final before any slide starts.
    contentView_->layoutIfNeeded();

    std::weak_ptr<NavigationController> weak = keep;
    auto end = std::make_shared<ns::WorkItem>([weak] {
        if (const auto self = weak.lock()) self->endTransition();
    });
    // The work item is stored so that the destructor can cancel a queued end.
    if (transition_) transition_->end = end;
    if (!animated) {
        // Even unanimated, the end waits for the next turn of the main queue, so will- and
        // did-callbacks never arrive in the same call.
        ns::MainQueue::shared().async(end);
        return;
    }
    // The incoming view slides in from the right edge over the outgoing one
    // (a pop: the outgoing slides out to it), which moves a third as far.
    const double width = contentView_->bounds().size.width;
    const auto moving = pushing ? to->view() : from->view();
    const auto other = pushing ? from->view() : to->view();
    const auto offRight = cg::AffineTransform::makeTranslation(width, 0);
    // With a width of 390, a push starts the incoming view at +390 and moves it to 0 while the
    // outgoing one goes from 0 to -130; a pop runs both tracks in reverse.
    const auto behind = cg::AffineTransform::makeTranslation(-width / 3, 0);
    moving->setTransform(pushing ? offRight : cg::AffineTransform::identity());
    other->setTransform(pushing ? cg::AffineTransform::identity() : behind);
    View::animate(transitionDuration, [moving, other, pushing, offRight, behind] {
        moving->setTransform(pushing ? cg::AffineTransform::identity() : offRight);
        other->setTransform(pushing ? behind : cg::AffineTransform::identity());
    });
    // The end is timed on the clock rather than chained to the animation, and it runs only if the
    // container still exists.
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + transitionDuration, end);
}

void NavigationController::endTransition() {
    // Returns when no transition is under way.
    if (!transition_) return;
    const auto keep = ns::sharedSelf(this);
    Transition transition = std::move(*transition_);
    // transition_ is cleared before the callbacks, so a push or pop made from didMove or an
    // appearance callback is not refused.
    transition_.reset();
    const auto& from = transition.from;
    const auto& to = transition.to;
    to->view()->setTransform(cg::AffineTransform::identity());
    from->view()->removeFromSuperview();
    from->view()->setTransform(cg::AffineTransform::identity());
    from->endAppearanceTransition();
    to->endAppearanceTransition();
    if (transition.pushing) {
        to->didMove(this);
    } else {
        from->removeFromParent();
    }
    // The popped controller goes with `transition` unless held elsewhere;
    // touches come back with its hold.
}

// The bar

void NavigationController::updateBar() {
    const auto top = topViewController();
    // Only the top's navigation item keeps a handler; the previous owner's handler is cleared so
    // that item no longer refreshes this bar.
    if (const auto owner = barOwner_.lock(); owner && owner != top) owner->navigationItem().setItemsDidChange({});
    barOwner_ = top;
    const auto weak = ns::weakSelf(this);
    NavigationBar::Content content;
    if (top) {
        // The handler holds the container weakly, so a child's item does not keep its parent
        // alive.
        top->navigationItem().setItemsDidChange([weak] {
            if (const auto self = weak.lock()) self->updateBar();
        });
        content.title = top->title();
        content.leftItem = top->navigationItem().leftBarButtonItem();
        content.rightItem = top->navigationItem().rightBarButtonItem();
        // For example, the stack [Inbox, Message] shows a back button titled Inbox; if Inbox has
        // no title, the bar uses its default word.
        if (stack_.size() > 1) content.backTitle = stack_[stack_.size() - 2]->title();
    }
    bar_->setContent(std::move(content));
    // The back button pops with animation, and that pop is refused like any other while a
    // transition runs.
    bar_->setBackAction([weak] {
        if (const auto self = weak.lock()) self->popViewController(true);
    });
}

void NavigationController::titleDidChange(const ViewController& controller) {
    const auto top = topViewController();
    // The controller just below the top matters too, because its title is the back button's word.
    const bool shown = top.get() == &controller ||
                       (stack_.size() > 1 && stack_[stack_.size() - 2].get() == &controller);
    // Before the view loads nothing is shown, and loadView calls updateBar in any case.
    if (shown && isViewLoaded()) updateBar();
}

}  // namespace ui
