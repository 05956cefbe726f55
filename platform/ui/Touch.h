#pragma once

#include <memory>
#include <vector>

#include "platform/cg/Geometry.h"
#include "platform/ns/Clock.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

// One finger on the screen, from the moment it comes down until it lifts or
// the touch is cancelled. The window keeps it up to date; views read it.
class Touch {
public:
    enum class Phase { began, moved, stationary, ended, cancelled };

    Phase phase() const { return phase_; }
    // Where the finger is, and where it was before the last move, in the
    // coordinates of `view` (of the window when `view` is null).
    cg::Point location(const View* view) const;
    cg::Point previousLocation(const View* view) const;
    // The view the touch was delivered to when it began (absent once that
    // view is gone), and the window it belongs to.
    std::shared_ptr<View> view() const { return view_.lock(); }
    Window* window() const { return window_; }
    ns::TimeInterval timestamp() const { return timestamp_; }
    int tapCount() const { return 1; }
    // The recognisers that see this touch: those of the view it landed on
    // and of that view's superviews, nearest first, while they live.
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

private:
    friend class GestureRecognizer;
    friend class Window;
    Touch(Window* window, cg::Point location, ns::TimeInterval timestamp);

    Window* window_;
    std::weak_ptr<View> view_;
    Phase phase_ = Phase::began;
    cg::Point location_;  // in window coordinates
    cg::Point previousLocation_;
    ns::TimeInterval timestamp_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    // Whether the view still receives the touch: not once a recogniser took
    // it, nor once the view left the window.
    bool deliveredToView_ = true;
};

}  // namespace ui
