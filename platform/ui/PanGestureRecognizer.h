#pragma once

#include <vector>

#include "platform/ns/Clock.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises one or more fingers dragging. It begins once their centroid
// has moved beginDistance points from where it came down, changes at every
// move (and when a finger joins or lifts, with the new centroid; the
// translation carries on without a jump), and ends when the last finger
// lifts. A cancelled touch cancels it.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double beginDistance = 10;

    // How far the centroid has moved since the gesture's start, in `view`'s
    // coordinates (the window's when null).
    cg::Point translation(const View* view) const;
    // Makes the translation read `translation` from here on.
    void setTranslation(cg::Point translation, const View* view);
    // Points per second, from the moves of the last tenth of a second on
    // the clock: zero once the fingers rest that long.
    cg::Point velocity(const View* view) const;

protected:
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    void reset() override;

    // Whether the centroid's movement since it came down (window points) is
    // enough to begin; subclasses may ask more of it.
    virtual bool hasMovedEnough(cg::Point movement) const;

private:
    struct Sample {
        ns::TimeInterval time;
        cg::Point location;
    };
    // Keeps the translation and the movement where they are while the
    // centroid jumps because a finger joined or lifted.
    void rebase(cg::Point oldCentroid);
    void sample(cg::Point location);

    cg::Point centroid_;  // of the current touches, window coordinates
    cg::Point start_;     // where the centroid stood at translation zero
    cg::Point down_;      // where it came down, for hasMovedEnough
    std::vector<Sample> samples_;
};

}  // namespace ui
