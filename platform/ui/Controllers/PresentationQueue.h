#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ns/MainQueue.h"

namespace ui {

class View;
class ViewController;
class Window;

// Runs the presentations and dismissals of one window, one at a time.
//
// The window shows a chain of controllers: its root, the controller the
// root presents, the one that presents in turn, and so on. On screen are the
// last full-screen controller of the chain (the root when there is none) and
// every sheet above it. Each transition changes the chain; the controllers
// that leave the screen disappear and those that come onto it appear, their
// will-callbacks as it starts and their did-callbacks as it ends. The views
// of controllers that come onto the screen join the window as the
// transition starts; those of controllers that leave it leave the window as
// it ends (which cancels the touches on them). Then the transition's
// completion runs, and then the next waiting transition starts.
class PresentationQueue : public std::enable_shared_from_this<PresentationQueue> {
public:
    explicit PresentationQueue(Window& window) : window_(window) {}
    PresentationQueue(const PresentationQueue&) = delete;
    PresentationQueue& operator=(const PresentationQueue&) = delete;

    // See ViewController::present; `context` is the outermost presenter.
    bool present(ViewController& context, const std::shared_ptr<ViewController>& controller, bool animated,
                 std::function<void()> completion);
    // See ViewController::dismiss; `receiver` is the controller asked.
    void dismiss(ViewController& receiver, bool animated, std::function<void()> completion);

    // Whether a transition runs or waits to run.
    bool isBusy() const { return running_.has_value() || !waiting_.empty(); }

    // The chain from the window's root, and the part of it on screen.
    std::vector<std::shared_ptr<ViewController>> chain() const;
    std::vector<std::shared_ptr<ViewController>> shownControllers() const;
    // What holds a shown controller's view in the window: the root's own
    // view, or a presented controller's container.
    std::shared_ptr<View> elementOf(ViewController& controller) const;

    // Puts the presented controllers' containers in the window back above
    // everything else, in the chain's order (after the window gained a
    // subview of another kind).
    void keepContainersOnTop(const View* added);

    // Drops the transition under way and those waiting, without their
    // completions, and takes the presented controllers off the window and
    // out of the chain at once (the root is being replaced).
    void tearDown();

private:
    struct Request {
        bool presenting = true;
        std::shared_ptr<ViewController> presenter;
        // The controller presented, or the lowest of those dismissed.
        std::shared_ptr<ViewController> controller;
        bool animated = false;
        std::function<void()> completion;
    };
    struct Transition {
        Request request;
        std::vector<std::shared_ptr<ViewController>> appearing;
        std::vector<std::shared_ptr<ViewController>> disappearing;
        std::vector<std::shared_ptr<ViewController>> dismissed;
        std::vector<std::shared_ptr<View>> leaving;
    };

    void startNext();
    bool startPresentation(Request request);
    bool startDismissal(Request request);
    // Calls the will-callbacks of `transition`, which is under way.
    void beginAppearance(Transition& transition);
    void scheduleEnd(bool animated);
    void end();
    std::vector<std::shared_ptr<ViewController>> shownOf(
        const std::vector<std::shared_ptr<ViewController>>& chain) const;

    Window& window_;
    std::optional<Transition> running_;
    std::deque<Request> waiting_;
    ns::WorkItemPtr scheduledEnd_;
    // Counts tearDown calls, so that a step interrupted by one (from a
    // callback it made) stops there.
    std::uint64_t tearDowns_ = 0;
};

}  // namespace ui
