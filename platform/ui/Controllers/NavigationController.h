#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ns/Clock.h"
#include "platform/ns/MainQueue.h"
#include "platform/ui/Controllers/ViewController.h"

namespace ui {

class NavigationBar;

// A container that shows a stack of controllers, the top one on screen under
// a navigation bar, and moves between them by pushing and popping.
//
// The top controller's view fills the container; its safe area starts at
// the bar's bottom (the window's top inset, then the bar's 44 points). Every
// controller's view is given the container's frame before it is first laid
// out, so its first layout pass sees its final size.
//
// Appearance goes to the top controller alone: the container forwards its
// own appearance calls to it, and a push or pop makes the old top disappear
// and the new top appear (will-callbacks as the move starts, did-callbacks
// as it ends). A push or pop is a transition: animated, the new view slides
// in from the right edge (a pop: the old one slides out to it) over
// transitionDuration on the clock; unanimated, it ends on the next turn of
// the main queue. From the request until the end the window delivers no
// touch, and a further push or pop is refused. While the container is not
// on screen (not in a window, or not yet or no longer appeared) the stack
// changes at once, with no transition.
class NavigationController : public ViewController {
public:
    // How long an animated push or pop lasts.
    static constexpr ns::TimeInterval transitionDuration = 0.35;

    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);
    ~NavigationController() override;

    // The stack, root first, and its top.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;

    // Puts `controller` on top. Refused (false) when it is absent, already
    // in a container or presented, or while a push or pop runs.
    bool push(const std::shared_ptr<ViewController>& controller, bool animated);
    // Takes the top off (what the back button does) and returns it; none,
    // refused, when only the root is left or while a push or pop runs. The
    // popped controller goes once the transition has ended, unless the
    // caller keeps it.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // Whether a push or pop is under way.
    bool isTransitioning() const { return transition_.has_value(); }

    // Made with the container, so it can be styled before the view loads.
    NavigationBar& navigationBar() const { return *bar_; }
    // Where the controllers' views lie, beneath the bar.
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

private:
    friend class ViewController;

    struct Transition {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        bool pushing = true;
        std::shared_ptr<void> touchHold;
        ns::WorkItemPtr end;
    };

    // The controller on screen: the top, or during a move the incoming one.
    std::shared_ptr<ViewController> shownTop() const;
    // Whether a move now is a transition: the container is in a window and
    // has appeared.
    bool transitionsNow();
    // Puts a controller's view in the content view at its final frame,
    // above or below the view already there.
    void placeView(ViewController& controller, bool above);
    void changeAtOnce(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                      bool pushing);
    void startTransition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                         bool pushing, bool animated);
    void endTransition();
    // Shows the top controller's title and items; the top's navigation item
    // tells the bar of later changes.
    void updateBar();
    // A contained controller's title changed.
    void titleDidChange(const ViewController& controller);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> contentView_;
    std::optional<Transition> transition_;
    // Between will-appear and did-disappear, and between did-appear and
    // will-disappear.
    bool visible_ = false;
    bool appeared_ = false;
    // The controller whose navigation item the bar listens to.
    std::weak_ptr<ViewController> barOwner_;
};

}  // namespace ui
