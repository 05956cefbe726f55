/*
 * Turns a finger's drag into a new crop rectangle and redraws the layers that mark it. A touch
 * records where it began, the frame at that moment and the zone it hit. Each move then computes a
 * fresh frame from those starting values, by a free resize, an aspect resize or a plain move,
 * clamped to the data source's imageFrame, and hands it to applyFrame. applyFrame refuses a null
 * or non-finite result and always asks for a layout. Layout places the thirds lines, handle bars
 * and border around the bounds, and cuts the rectangle out of the shade that covers the superview.
 */
#include "Quillmoren/App/GridView.h"

#include <algorithm>
#include <cmath>

#include "Quillmoren/Controls/ControlLook.h"
#include "platform/cg/Path.h"
#include "platform/ui/Color.h"
#include "platform/ui/Touch.h"

namespace quillmoren {

namespace {

// Any NaN or infinite component fails here, so applyFrame keeps the old frame rather than taking
// an undefined one.
bool isFinite(const cg::Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

// Only the two left corners count here; middleLeft is neither left nor top for these tests.
bool isLeft(GridView::Zone zone) {
    return zone == GridView::Zone::cornerTopLeft || zone == GridView::Zone::cornerBottomLeft;
}
bool isTop(GridView::Zone zone) {
    return zone == GridView::Zone::cornerTopLeft || zone == GridView::Zone::cornerTopRight;
}
// Aspect form resizes only from these four zones.
bool isCorner(GridView::Zone zone) {
    return zone == GridView::Zone::cornerTopLeft || zone == GridView::Zone::cornerTopRight ||
           zone == GridView::Zone::cornerBottomLeft || zone == GridView::Zone::cornerBottomRight;
}

// max(0, value) and the clamp of a move, letting a NaN through so that the
// frame it would give is refused rather than taken as a bound.
double atLeastZero(double value) { return value < 0 ? 0 : value; }
// Example: limit minX 10 and maxX 100 with a rectangle 130 wide gives maximum −30; min(50, −30) is
// −30, and max(−30, 10) puts the origin at 10, the limit's left edge.
double clampMinimumWins(double value, double minimum, double maximum) {
    return std::max(std::min(value, maximum), minimum);
}

}  // namespace

GridView::GridView(const cg::Rect& frame) : ui::View(frame) { buildLayers(); }

GridView::GridView(const ns::Coder&) { ns::initCoderNotImplemented(); }

void GridView::buildLayers() {
    // The shade's path holds two rectangles, the superview's area and the grid's frame; even-odd
    // filling leaves the inner one unpainted, which makes the hole.
    dimLayer->setFillRule(ca::FillRule::evenOdd);
    dimLayer->setFillColor(ui::Color(0, 0, 0, 0.4));
    layer()->addSublayer(dimLayer);
    // Sublayers stack in the order added: the shade at the bottom, these sixteen bars above it,
    // and the border added last on top.
    for (const auto& bar :
         {horizontalLineLayerTop, horizontalLineLayerBottom, verticalLineLayerLeft, verticalLineLayerRight,
          horizontalEdgeLayerLeftTop, horizontalEdgeLayerRightTop, horizontalEdgeLayerLeftMiddle,
          horizontalEdgeLayerRightMiddle, horizontalEdgeLayerLeftBottom, horizontalEdgeLayerRightBottom,
          verticalEdgeLayerTopLeft, verticalEdgeLayerTopMiddle, verticalEdgeLayerTopRight,
          verticalEdgeLayerBottomLeft, verticalEdgeLayerBottomMiddle, verticalEdgeLayerBottomRight}) {
        bar->setBackgroundColor(ui::Color::white());
        layer()->addSublayer(bar);
    }
    borderLayer->setBorderColor(ui::Color::white());
    borderLayer->setBorderWidth(1);
    layer()->addSublayer(borderLayer);
}

// ---- Layout ----

void GridView::layoutSubviews() {
    ui::View::layoutSubviews();
    withoutAnimation([this] {
        const cg::Rect b = bounds();
        const double w = b.size.width, h = b.size.height, mx = b.midX(), my = b.midY();
        const double t = lineLayerSize;
        const double sw = horizontalEdgeLayerSize.width, sh = horizontalEdgeLayerSize.height;
        const double tw = verticalEdgeLayerSize.width, th = verticalEdgeLayerSize.height;

        // Each thirds line is centred on a third of the bounds: with h 300 and t 1, the top line
        // spans y 99.5 to 100.5.
        horizontalLineLayerTop->setFrame({0, h / 3 - t / 2, w, t});
        horizontalLineLayerBottom->setFrame({0, 2 * h / 3 - t / 2, w, t});
        verticalLineLayerLeft->setFrame({w / 3 - t / 2, 0, t, h});
        verticalLineLayerRight->setFrame({2 * w / 3 - t / 2, 0, t, h});

        // The bars lie outside the bounds and pair into an L at each corner. With sizes 2×25 and
        // 25×2, the top-left upright bar spans x −2..0, y −2..23, and the flat one spans x −2..23,
        // y −2..0.
        horizontalEdgeLayerLeftTop->setFrame({-sw, -th, sw, sh});
        horizontalEdgeLayerRightTop->setFrame({w, -th, sw, sh});
        horizontalEdgeLayerLeftMiddle->setFrame({-sw, my - sh / 2, sw, sh});
        horizontalEdgeLayerRightMiddle->setFrame({w, my - sh / 2, sw, sh});
        // Bottom bars mirror the top ones: the upright bar runs from h − 23 to h + 2, and it meets
        // the flat bar's band from h to h + 2.
        horizontalEdgeLayerLeftBottom->setFrame({-sw, h - sh + th, sw, sh});
        horizontalEdgeLayerRightBottom->setFrame({w, h - sh + th, sw, sh});
        verticalEdgeLayerTopLeft->setFrame({-sw, -th, tw, th});
        verticalEdgeLayerTopMiddle->setFrame({mx - tw / 2, -th, tw, th});
        verticalEdgeLayerTopRight->setFrame({w - tw + sw, -th, tw, th});
        verticalEdgeLayerBottomLeft->setFrame({-sw, h, tw, th});
        verticalEdgeLayerBottomMiddle->setFrame({mx - tw / 2, h, tw, th});
        verticalEdgeLayerBottomRight->setFrame({w - tw + sw, h, tw, th});

        // The middle handles work in every mode but show only in free form.
        const bool hideMiddles = draggingMode != DragginMode::freeForm;
        for (const auto& bar : {horizontalEdgeLayerLeftMiddle, horizontalEdgeLayerRightMiddle,
                                verticalEdgeLayerTopMiddle, verticalEdgeLayerBottomMiddle})
            bar->setHidden(hideMiddles);

        borderLayer->setFrame(b);
        layoutShade();
    });
    // Runs on every layout, so a frame set from outside a drag also updates the ratio kept for
    // aspect resizes.
    rememberRatio(frame());
}

void GridView::layoutShade() {
    const ui::View* parent = superview();
    // Without a superview, the shade keeps its old frame and path.
    if (!parent) return;
    // The superview's bounds are expressed in the grid's coordinates. For a grid at (50, 80) in
    // bounds (0, 0, 400, 800), the shade's frame is (−50, −80, 400, 800), covering the whole
    // superview.
    dimLayer->setFrame(convertFrom(parent->bounds(), parent));
    // The dim layer covers the superview exactly, so the grid's frame is
    // also the hole's place in the dim layer's own coordinates.
    cg::Path path;
    path.addRect(dimLayer->bounds());
    path.addRect(frame());
    path.closeSubpath();
    dimLayer->setPath(path);
}

// The shade is sized from the superview, so a new superview needs a fresh layout.
void GridView::didMoveToSuperview() { setNeedsLayout(); }

// ---- Zones ----

cg::Rect GridView::touchArea(Zone zone, bool inSuperview) const {
    const cg::Rect b = bounds();
    cg::Point centre;
    switch (zone) {
        case Zone::cornerTopLeft: centre = {b.minX(), b.minY()}; break;
        case Zone::cornerTopRight: centre = {b.maxX(), b.minY()}; break;
        case Zone::cornerBottomLeft: centre = {b.minX(), b.maxY()}; break;
        case Zone::cornerBottomRight: centre = {b.maxX(), b.maxY()}; break;
        case Zone::middleTop: centre = {b.midX(), b.minY()}; break;
        case Zone::middleBottom: centre = {b.midX(), b.maxY()}; break;
        case Zone::middleLeft: centre = {b.minX(), b.midY()}; break;
        case Zone::middleRight: centre = {b.maxX(), b.midY()}; break;
    }
    // With touchSize 25, the top-left square of bounds (0, 0, 200, 100) is (−25, −25, 50, 50):
    // half of it lies outside the grid.
    const cg::Rect square(centre.x - touchSize, centre.y - touchSize, 2 * touchSize, 2 * touchSize);
    // Without a superview, grid coordinates come back even when inSuperview is asked for.
    if (inSuperview && superview()) return convertTo(square, superview());
    return square;
}

std::optional<GridView::Zone> GridView::zone(cg::Point point) const {
    // Squares overlap on a small rectangle, so the order decides. At width 40, the top-left square
    // covers x −25..25 and the top-middle one −5..45; the corner wins.
    for (Zone candidate : allZones) {
        if (touchArea(candidate, true).contains(point)) return candidate;
    }
    return std::nullopt;
}

bool GridView::pointInside(cg::Point point, const ui::Event*) const {
    const ui::View* parent = superview();
    // zone works in superview coordinates, while `point` is in the grid's own. The touch squares
    // reach 25 past the bounds, so touches there are taken too.
    const cg::Point inParent = parent ? convertTo(point, parent) : point;
    if (zone(inParent)) return true;
    if (draggingMode == DragginMode::freeForm) return false;
    // In none mode this still takes touches, but touchesMoved changes nothing.
    return frame().contains(inParent);
}

// ---- Touches ----

void GridView::touchesBegan(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.empty()) return;
    // Only the first touch counts. Its place is in superview coordinates, like the frame and the
    // touch squares.
    initialLocation = touches.front()->location(superview());
    initialFrame = frame();
    // None when the touch starts off every square, inside the rectangle or outside it.
    initialZone = zone(initialLocation);
    rememberRatio(initialFrame);
}

void GridView::touchesMoved(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.empty()) return;
    const cg::Point location = touches.front()->location(superview());
    // Measured from where the touch began, not from the last move: after moves of 10 and then 5
    // more, the translation is 15.
    const cg::Point translation{location.x - initialLocation.x, location.y - initialLocation.y};
    withoutAnimation([&] {
        switch (draggingMode) {
            case DragginMode::aspectForm:
                if (initialZone) {
                    resizeAspectForm(*initialZone, translation.y);
                } else {
                    moveFrame(translation);
                }
                break;
            case DragginMode::freeForm:
                if (initialZone) {
                    resizeFreeForm(*initialZone, translation);
                } else {
                    moveFrame(translation);
                }
                break;
            // No frame change and no layout request.
            case DragginMode::none: break;
        }
    });
}

// Only the zone is cleared; initialLocation and initialFrame stay until the next touch begins.
void GridView::touchesEnded(const ui::TouchSet&, const ui::Event*) { initialZone.reset(); }

void GridView::touchesCancelled(const ui::TouchSet&, const ui::Event*) { initialZone.reset(); }

// ---- Frame operations ----

void GridView::resizeFreeForm(Zone zone, cg::Point translation) {
    const double x = initialFrame.origin.x, y = initialFrame.origin.y;
    const double w = initialFrame.size.width, h = initialFrame.size.height;
    const double dx = translation.x, dy = translation.y;
    cg::Rect next;
    switch (zone) {
        // Example: initial (100, 100, 200, 150) dragged by (30, −20) from the top-left gives (130,
        // 80, 170, 170).
        case Zone::cornerTopLeft: next = {x + dx, y + dy, w - dx, h - dy}; break;
        case Zone::cornerTopRight: next = {x, y + dy, w + dx, h - dy}; break;
        case Zone::cornerBottomLeft: next = {x + dx, y, w - dx, h + dy}; break;
        case Zone::cornerBottomRight: next = {x, y, w + dx, h + dy}; break;
        case Zone::middleTop: next = {x, y + dy, w, h - dy}; break;
        case Zone::middleBottom: next = {x, y, w, h + dy}; break;
        case Zone::middleLeft: next = {x + dx, y, w - dx, h}; break;
        case Zone::middleRight: next = {x, y, w + dx, h}; break;
    }
    // Without a data source nothing clamps. A null intersection is refused by applyFrame, so the
    // frame stays.
    if (auto source = dataSource.lock()) next = next.standardized().intersection(source->imageFrame());
    applyFrame(next);
}

void GridView::resizeAspectForm(Zone zone, double translationY) {
    if (!isCorner(zone)) {
        // A middle zone resets the frame to where the touch began.
        applyFrame(initialFrame);
        return;
    }
    const cg::Rect start = initialFrame.standardized();
    const double fixedX = isLeft(zone) ? start.maxX() : start.minX();
    const double fixedY = isTop(zone) ? start.maxY() : start.minY();
    const bool hasRatio = start.size.width > 0 && start.size.height > 0;
    // A start without width or height has no ratio of its own, so the last positive one stands in
    // (1 before any).
    const double k = hasRatio ? start.size.width / start.size.height : lastRatio_;
    const auto source = dataSource.lock();
    const cg::Rect limit = source ? source->imageFrame() : bounds();

    // Dragging a top corner up (negative translationY) grows the height. Dragging past the fixed
    // corner stops at zero instead of flipping.
    double height = atLeastZero(isTop(zone) ? start.size.height - translationY : start.size.height + translationY);
    double width = k * height;
    double x = 0, y = 0;
    const auto place = [&] {
        x = isLeft(zone) ? fixedX - width : fixedX;
        y = isTop(zone) ? fixedY - height : fixedY;
    };
    place();
    // The side of the dragged corner first, then its top or bottom; each
    // shortens the rectangle by its overshoot and keeps the ratio.
    const double overX = isLeft(zone) ? limit.minX() - x : x + width - limit.maxX();
    // Example: start (100, 100, 200, 100), k 2, bottom-right dragged down 50: height 150, width
    // 300. With limit maxX 350 the overshoot is 50, so width becomes 250 and height 125.
    if (overX > 0) {
        width = atLeastZero(width - overX);
        height = width / k;
        place();
    }
    // Measured after the horizontal shrink, which has already cut the height.
    const double overY = isTop(zone) ? limit.minY() - y : y + height - limit.maxY();
    if (overY > 0) {
        height = atLeastZero(height - overY);
        width = k * height;
        place();
    }
    applyFrame({x, y, width, height});
}

void GridView::moveFrame(cg::Point translation) {
    cg::Rect next = initialFrame.offsetBy(translation.x, translation.y);
    if (auto source = dataSource.lock()) {
        const cg::Rect limit = source->imageFrame();
        // Uses clampMinimumWins, so a rectangle larger than the limit sits on its minimum edge.
        next.origin.x = clampMinimumWins(next.origin.x, limit.minX(), limit.maxX() - next.size.width);
        next.origin.y = clampMinimumWins(next.origin.y, limit.minY(), limit.maxY() - next.size.height);
    }
    applyFrame(next);
}

void GridView::applyFrame(const cg::Rect& frame) {
    if (!frame.isNull() && isFinite(frame)) {
        setFrame(frame);
        rememberRatio(frame);
    }
    // Requested even for a refused frame, so the layers are laid out again.
    setNeedsLayout();
}

void GridView::rememberRatio(const cg::Rect& frame) {
    // Zero height gives an infinite or NaN ratio; the test below drops these and keeps the last
    // good one.
    const double ratio = frame.size.width / frame.size.height;
    if (frame.size.width > 0 && frame.size.height > 0 && std::isfinite(ratio) && ratio > 0) lastRatio_ = ratio;
}

}  // namespace quillmoren
