#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    // frame clamp has moved it inside the limit rectangle.
    cg::Point positionInsideLimit(const cg::Rect& frame) const;
    // The position of the centre-clamped centre of `frame`.
    cg::Point positionWithCentreInsideLimit(const cg::Rect& frame) const;
    // The radius a circle's thumb drag asks for: the finger's distance from
    // the centre of `frame`, at least `least`, at most the room from the
    // centre to the nearest side of `limit`. Absent when there is no room
    // (the centre on or beyond a side), so the circle keeps its radius.
    static std::optional<double> radiusForThumbDrag(const cg::Rect& frame, cg::Point touch, double least,
                                                    const cg::Rect& limit);
    // Whether a resized or moved outline may be kept: its left edge strictly
    // right of the limit's, its other edges inside, its width at least
    // `minimumWidth` and its height above `heightAbove`. The signed size is
    // compared, so a candidate turned inside out never passes.
    static bool acceptsOutline(const cg::Rect& candidate, const cg::Rect& limit, double minimumWidth,
                               double heightAbove);
    // Which edge thumb of an outline the finger holds.
    enum class Edge { top, bottom, left, right };
    // The box an edge thumb asks for: that edge follows the finger's move
    // (dx, dy) from `start` and the opposite edge mirrors it, so the centre stays.
    static cg::Rect resizedByEdge(const cg::Rect& start, Edge edge, double dx, double dy);
    // Places four edge thumbs of side `side` inside a box of `size`, each
    // against the middle of its edge.
    static void placeEdgeThumbs(ca::Layer& top, ca::Layer& bottom, ca::Layer& left, ca::Layer& right,
                                cg::Size size, double side);
    // The first of the edge thumbs, tried top, bottom, left, right, whose
    // bounds hold `location` (a point of the control).
    std::optional<Edge> edgeThumbAt(cg::Point location, const ca::Layer& top, const ca::Layer& bottom,
                                    const ca::Layer& left, const ca::Layer& right) const;
    // Takes a candidate box of an outline that a thumb resized or the body
    // moved: an accepted box gives the new size and position; a refused move
    // is frame-clamped into the limit rectangle, keeping the size; a refused
    // resize changes nothing.
    void applyOutlineCandidate(const cg::Rect& candidate, bool movingBody, double minimumWidth,
                               double heightAbove, cg::Point& position, cg::Size& contentSize) const;
};

}  // namespace quillmoren
