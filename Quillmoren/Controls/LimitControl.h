#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/ControlLook.h"
#include "Quillmoren/Controls/LimitControlDataSource.h"
#include "platform/ca/Layer.h"
#include "platform/cg/Geometry.h"
#include "platform/cg/Path.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/Touch.h"

namespace quillmoren {

// The base of every on-canvas control: as large as the canvas, drawn with
// layers only, keeping its shapes inside the limit rectangle (the canvas's
// bounds intersected with the photo's on-screen rectangle).
class LimitControl : public ui::Control {
public:
    explicit LimitControl(const cg::Rect& frame = {});

    std::weak_ptr<LimitControlDataSource> dataSource;

    // Puts the geometry back to its defaults; every control overrides it.
    virtual void reset();
    // Lays the control out again after the photo's on-screen rectangle
    // changed; only controls whose geometry depends on it override it.
    virtual void reload();

    // The data source's bounds intersected with its limitFrame(), computed
    // afresh; the control's own bounds without a data source.
    cg::Rect limitRect() const;
    // The limit rectangle when a shape can be kept inside it: none while the
    // photo lies wholly off the canvas, has no size, or is not a number. A
    // control then places nothing and moves nothing.
    std::optional<cg::Rect> usableLimitRect() const;

    // The tool session ended with a finger on the control: its touch is
    // cancelled. Without a drag, nothing.
    virtual void letGo();

    // Lifting the finger and cancelling the touch end a drag alike.
    void endTracking(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTracking(const ui::Event* event) override;

protected:
    // What ending a drag does, whether the finger lifted or the touch was
    // cancelled: clearing the tracking state, and any highlight or event.
    virtual void trackingDidEnd() {}

    // Where the touch is in the canvas (the superview), which the control
    // covers exactly from its origin.
    cg::Point locationInCanvas(const ui::Touch& touch) const;
    // A point of the control as fractions of its bounds.
    cg::Point fractionOfBounds(cg::Point point) const;
    // A fraction of the bounds back to a point of the control.
    cg::Point pointOfFraction(cg::Point fraction) const;

    // Frame clamp: moves `frame` inside `limit`; when it is wider or taller,
    // its left or top edge meets the limit's.
    static cg::Rect clampFrame(const cg::Rect& frame, const cg::Rect& limit);
    // Centre clamp: the centre of `frame`, held inside `limit`.
    static cg::Point clampCentre(const cg::Rect& frame, const cg::Rect& limit);
    // The position (fractions of the bounds) of `frame`'s centre once the
    // frame clamp has moved it inside the limit rectangle; none without a
    // usable limit rectangle.
    std::optional<cg::Point> positionInsideLimit(const cg::Rect& frame) const;
    // The position of the centre-clamped centre of `frame`; none without a
    // usable limit rectangle.
    std::optional<cg::Point> positionWithCentreInsideLimit(const cg::Rect& frame) const;
    // The turn that keeps a knob under the finger: the turn at touch-down
    // plus the angle swept about `centre` from where the finger came down
    // (not where the knob was) to where the knob is to go. Never wrapped.
    static double turnFollowingKnob(cg::Point centre, cg::Point knobTarget, cg::Point touchDown,
                                    double turnAtTouchDown);
};

}  // namespace quillmoren
