#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ca/Transaction.h"
#include "platform/ns/MainQueue.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

class QImage;
class QWindow;

namespace ui {

class GestureRecognizer;
class NativeWindow;
class PinchGestureRecognizer;
class PresentationQueue;
class ViewController;

// The root of a view tree on the screen. It lays its tree out whenever a
// transaction commits, delivers touches through hit testing, and, once made
// key and visible, shows the painted layer tree in a window of the window
// system, turning mouse and touch input into touches.
class Window : public View {
public:
    // As large as the main screen.
    Window();
    explicit Window(const cg::Rect& frame);
    ~Window() override;

    // Opens the native window (needs the Qt application object); it shows
    // the application's name as its title. The first call lays out the root
    // controller's view and makes the root (and what it presents) appear.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // The controller whose view fills the window and follows its size,
    // beneath the views added to the window itself. Setting another
    // replaces it at once, with no transition: the old root and what it
    // presents disappear (when the window is shown), leave the window and
    // are let go; the new root's view is loaded and, in a shown window, laid
    // out between its will- and did-appear.
    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // One change of one finger, in window coordinates; `id` tells the
    // fingers apart while they are down.
    struct TouchInput {
        std::int64_t id = 0;
        Touch::Phase phase = Touch::Phase::began;
        cg::Point location;
    };
    // Applies the changes and delivers them as one event: a new touch goes
    // to the view that hit testing finds and to the gesture recognisers of
    // that view and its superviews; every other touch goes where it began,
    // wherever it now is. Recognisers see each change before the view does.
    // A touch on no view is dropped; so is one on a view that already has a
    // touch and takes only one, unless a recogniser sees it (the view then
    // does not).
    void handleTouches(const std::vector<TouchInput>& inputs);
    // Cancels every touch that is down (the window lost the input).
    void cancelAllTouches();
    // Cancels the touches that landed on `view` or inside it, for those
    // views and for the recognisers attached inside it; recognisers further
    // out keep them. Runs when a view leaves the window; whatever covers a
    // view (a full-screen presentation) calls it too.
    void cancelTouchesIn(const View& view);

    // A pinch from a touchpad or from Ctrl + wheel, at `location` in window
    // coordinates: each step multiplies the gesture's scale by `factor`. The
    // steps reach the pinch recogniser nearest to the view under the first
    // step's location, as one gesture about that location, which ends with
    // endZoom() or once no step has come for zoomBurstTimeout on the clock.
    void handleZoomStep(cg::Point location, double factor);
    void endZoom();
    static constexpr ns::TimeInterval zoomBurstTimeout = 0.25;
    // The zoom factor of a wheel turn of `angleDelta` eighths of a degree
    // (one notch is 120): four notches double the scale.
    static double wheelZoomFactor(double angleDelta);
    // The touches now down that belong to a view.
    const TouchSet& activeTouches() const { return touches_; }

    // The window's layer tree painted at the screen's scale.
    QImage snapshot() const;
    // The window of the window system that shows this one, once shown.
    QWindow* nativeWindow() const;

    // ---- Presentations and touches during transitions ----
    // No touch is delivered while the window ignores touches: while a
    // presentation or dismissal runs or waits to run, and while a hold from
    // beginIgnoringTouches lives. A touch that comes down then is dropped
    // for its whole life; one that was down already is held still (its
    // moves are dropped) and cancelled if it lifts meanwhile.
    bool isIgnoringTouches() const;
    // Ignores touches until the returned hold is let go (a transition of a
    // navigation controller holds one while it runs).
    [[nodiscard]] std::shared_ptr<void> beginIgnoringTouches();
    // Whether makeKeyAndVisible has shown the window.
    bool isShown() const { return shown_; }

protected:
    // Keeps presented controllers' views above views added to the window.
    void didAddSubview(View* subview) override;
    // ---- end of presentations ----

private:
    friend class GestureRecognizer;
    // ---- Presentations ----
    friend class ViewController;
    PresentationQueue& presentations() { return *presentations_; }
    // What is left of `inputs` to handle while touches are ignored (see
    // isIgnoringTouches); none when they pass unchanged.
    std::optional<std::vector<TouchInput>> admitTouches(const std::vector<TouchInput>& inputs);
    std::shared_ptr<PresentationQueue> presentations_;
    std::shared_ptr<int> touchHolds_ = std::make_shared<int>(0);
    std::vector<std::int64_t> ignoredTouchIds_;
    bool shown_ = false;
    // ---- end of presentations ----

    struct TrackedTouch {
        std::int64_t id;
        std::shared_ptr<Touch> touch;  // null for a touch that was dropped
    };
    TrackedTouch* find(std::int64_t id);
    void deliver(const std::vector<std::shared_ptr<Touch>>& changed, const Event& event);
    // Cancels `touches` for the views they landed on, which no longer see them.
    void takeTouchesFromViews(const TouchSet& touches);
    std::shared_ptr<PinchGestureRecognizer> pinchUnder(cg::Point location);

    std::vector<TrackedTouch> tracked_;
    TouchSet touches_;
    std::shared_ptr<ViewController> rootViewController_;
    ca::Transaction::ObserverId observer_ = 0;
    std::unique_ptr<NativeWindow> native_;
    std::weak_ptr<PinchGestureRecognizer> zoomTarget_;
    ns::WorkItemPtr zoomTimeout_;
};

}  // namespace ui
