#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ca/Transaction.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

class QImage;

namespace ui {

class NativeWindow;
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
    // the application's name as its title.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // The controller whose view fills the window and follows its size.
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
    // to the view that hit testing finds (and is dropped when there is none,
    // or when that view already has a touch and takes only one); every
    // other touch goes to the view where it began, wherever it now is.
    void handleTouches(const std::vector<TouchInput>& inputs);
    // Cancels every touch that is down (the window lost the input).
    void cancelAllTouches();
    // The touches now down that belong to a view.
    const TouchSet& activeTouches() const { return touches_; }

    // The window's layer tree painted at the screen's scale.
    QImage snapshot() const;

private:
    struct TrackedTouch {
        std::int64_t id;
        std::shared_ptr<Touch> touch;  // null for a touch that was dropped
    };
    TrackedTouch* find(std::int64_t id);
    void deliver(const std::vector<std::shared_ptr<Touch>>& changed, const Event& event);

    std::vector<TrackedTouch> tracked_;
    TouchSet touches_;
    std::shared_ptr<ViewController> rootViewController_;
    ca::Transaction::ObserverId observer_ = 0;
    std::unique_ptr<NativeWindow> native_;
};

}  // namespace ui
