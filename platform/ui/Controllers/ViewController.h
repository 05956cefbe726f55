#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ns/Clock.h"
#include "platform/ui/Controllers/NavigationItem.h"
#include "platform/ui/InterfaceOrientationMask.h"
#include "platform/ui/View.h"

namespace ns {
class Coder;
}

namespace ui {

class NavigationController;
class PresentationContainerView;
class PresentationQueue;
class Window;

// How a presented controller covers the window.
enum class ModalPresentationStyle {
    // The default: a page sheet.
    automatic,
    // The whole window. The presented view slides up from the bottom edge;
    // the controllers beneath disappear (will-disappear as it starts,
    // did-disappear when it is in place) and their views then leave the
    // window.
    fullScreen,
    // A sheet with rounded corners that rises from the bottom edge to a
    // little below the window's top safe-area inset, over a backdrop that
    // dims the rest to black at 0.4. What lies beneath stays on screen and
    // gets no appearance callbacks.
    pageSheet,
};

// A screen's controller: owns its root view, which it makes on first use,
// its child controllers and the controller it presents.
//
// Appearance. A controller's view appears and disappears in transitions:
// viewWillAppear / viewWillDisappear as one starts, viewDidAppear /
// viewDidDisappear as it ends, each with whether it is animated. The first
// appearance loads the view (viewDidLoad), gives it its final frame, calls
// viewWillAppear, lays it out, then calls viewDidAppear. A window's root
// appears when the window is shown; presentations and dismissals make the
// controllers they cover or uncover appear and disappear. A container passes
// each call on to its children (after its own), unless it answers false to
// shouldAutomaticallyForwardAppearanceMethods and calls their
// begin/endAppearanceTransition itself.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    // A controller decoded from an archive: built as the plain one is (it
    // keeps nothing the archive would hold).
    explicit ViewController(const ns::Coder& coder);
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view. The first call loads it: loadView() makes it, then
    // viewDidLoad() runs, once in the controller's life.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Sets the root view without loading (what a loadView override calls).
    void setView(std::shared_ptr<View> view);

    // Makes the root view; the default is a plain view. Overrides set it with setView().
    virtual void loadView();
    // Runs once, right after the root view is loaded.
    virtual void viewDidLoad() {}

    // The orientations this screen allows; a phone's default is all but upside down.
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const {
        return InterfaceOrientationMask::allButUpsideDown;
    }

    const std::optional<std::string>& title() const { return title_; }
    // A navigation bar showing the title (or, as its back button's word,
    // the previous screen's) shows the new one at once.
    void setTitle(std::optional<std::string> title);

    // ---- Layout of the root view ----
    // Around each layout pass of the root view's own layoutSubviews: before
    // it, and after it (the root's frame and its constraints' frames are
    // final then; its subviews' own layoutSubviews come after).
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // ---- end of layout of the root view ----

    // ---- Navigation item ----
    NavigationItem& navigationItem() { return navigationItem_; }

    // ---- Navigation controller ----
    // The nearest navigation controller among this controller's containers;
    // none when it was never pushed or made a navigation root.
    std::shared_ptr<NavigationController> navigationController() const;
    // ---- end of navigation controller ----

    // ---- Appearance (see the class comment) ----
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    // Starts an appearance (will-appear) or disappearance (will-disappear);
    // a start towards the state the controller is in or going to is ignored.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    // Ends the transition under way (did-appear or did-disappear); nothing
    // when none is.
    void endAppearanceTransition();
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // ---- Child controllers ----
    // The container holding this controller, if any.
    ViewController* parent() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    // Adds `child` (taking it from its former parent), calling its
    // willMove(this) first. The container places the child's view and calls
    // child->didMove(this) itself.
    void addChild(const std::shared_ptr<ViewController>& child);
    // Leaves the parent, then calls didMove(nullptr). The caller calls
    // willMove(nullptr) before, and removes the view.
    void removeFromParent();
    virtual void willMove(ViewController* parent) { (void)parent; }
    virtual void didMove(ViewController* parent) { (void)parent; }

    // ---- Presentation ----
    // How long an animated presentation or dismissal lasts on the clock. An
    // unanimated one ends on the next turn of the main queue. From the
    // moment one is asked for until it ends, the window delivers no touch.
    static constexpr ns::TimeInterval transitionDuration = 0.4;

    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }

    // Presents `controller` from this controller's outermost container (the
    // window's root, or the presented controller this one sits in); the
    // presented view lies above everything in the window. `completion` runs
    // once the presentation has ended. Returns false, showing nothing and
    // never running the completion, when the outermost container is in no
    // window, is being dismissed or already presents a controller, when
    // another transition is under way in its window, or when `controller`
    // is absent or already shown elsewhere. A presentation asked for once
    // the dismissal of what that container presents has been asked for
    // waits for the dismissal and then goes ahead (true; one at a time).
    bool present(const std::shared_ptr<ViewController>& controller, bool animated,
                 std::function<void()> completion = {});
    // On a controller whose outermost container presents something:
    // dismisses that, with everything it presents in turn. Otherwise
    // dismisses the presented controller this one belongs to, as a whole.
    // The controllers uncovered appear (will as it starts, did as it ends),
    // then `completion` runs. Asking again for a controller already being
    // dismissed, or on one that is neither presented nor presents, does
    // nothing. Asked during another transition of the window, it waits for
    // that to end. Dismissed controllers are released when nothing else
    // holds them.
    void dismiss(bool animated, std::function<void()> completion = {});
    // What the outermost container presents, and who presented it.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;

private:
    friend class PresentationQueue;
    friend class Window;

    enum class Appearance { disappeared, appearing, appeared, disappearing };

    // The outermost container of this controller.
    ViewController* outermost();
    const ViewController* outermost() const;
    // The window whose root this controller's presentation chain starts
    // from, if any.
    Window* chainWindow() const;

    std::shared_ptr<View> view_;
    std::optional<std::string> title_;
    NavigationItem navigationItem_;

    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;

    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;

    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::automatic;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // What holds this presented controller's view in the window.
    std::shared_ptr<PresentationContainerView> presentationContainer_;
    // Set from the moment its dismissal is asked for until it ends.
    bool beingDismissed_ = false;
    // The window this controller is the root of.
    Window* window_ = nullptr;
};

}  // namespace ui
