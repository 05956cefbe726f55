/*
 * Scrolls and zooms a view's content: the offset is the bounds origin, moved by a pan, by code, or
 * frame by frame by a ScrollMotion driven from a display link. ScrollViewPan and ScrollViewPinch
 * forward their state changes to handlePan and handlePinch. Those two share drag and pinch state,
 * so a pinch rebases a running drag and one finger can keep dragging after the pinch ends. Every
 * offset change goes through moveOffset, which calls contentOffsetDidChange and then
 * scrollViewDidScroll. Zooming goes through zoomTo; animateZoom makes the model final at once and
 * only shows the zoom view's layer moving there.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ca/AnimationScope.h"
#include "platform/ca/Layer.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/SharedSelf.h"

namespace ui {

// The scroll view's own recognisers act on it directly, before any target.

class ScrollViewPan : public PanGestureRecognizer {
public:
    // Compares views by pointer and tests the kind with dynamic_cast, so a pan subclass on the
    // same view counts too, and excludes itself.
    bool shouldRequireFailure(const GestureRecognizer& other) const override {
        return &other != this && other.view() == view() && dynamic_cast<const PanGestureRecognizer*>(&other);
    }

protected:
    // Null when the recognizer is detached or its view is not a ScrollView; the overrides below
    // then do nothing, refuse to begin, or fall back to the base class.
    ScrollView* scrollView() const { return dynamic_cast<ScrollView*>(view()); }

    void stateDidChange() override {
        if (auto* scrollView = this->scrollView()) scrollView->handlePan(*this);
    }
    // Refuses to begin where neither axis can scroll, before asking the base class.
    bool shouldBegin() override {
        const auto* scrollView = this->scrollView();
        return scrollView && (scrollView->scrollsHorizontally() || scrollView->scrollsVertically()) &&
               PanGestureRecognizer::shouldBegin();
    }
    // Counts only movement along axes that can scroll, so a vertical swipe does not start a drag
    // in a view that scrolls only horizontally.
    bool hasMovedEnough(cg::Point movement) const override {
        const auto* scrollView = this->scrollView();
        return scrollView ? scrollView->canDragAlong(movement) : PanGestureRecognizer::hasMovedEnough(movement);
    }
    // Lets the scroll view's own pinch run alongside this pan, so both can be running at once and
    // the drag can go on when the pinch ends.
    bool canRecognizeSimultaneously(GestureRecognizer& other) override {
        const auto* scrollView = this->scrollView();
        return (scrollView && &other == scrollView->pinchGestureRecognizer().get()) ||
               PanGestureRecognizer::canRecognizeSimultaneously(other);
    }
    // Calls touchLanded, which may stop a glide, only when the recognizer's touch count equals the
    // size of this event's set, and before the base class handles the touches.
    void touchesBegan(const TouchSet& touches, const Event* event) override {
        if (auto* scrollView = this->scrollView(); scrollView && this->touches().size() == touches.size())
            scrollView->touchLanded();
        PanGestureRecognizer::touchesBegan(touches, event);
    }
};

// The pinch counterpart: its state changes go to handlePinch, and it may run at the same time as
// the scroll view's own pan.
class ScrollViewPinch : public PinchGestureRecognizer {
protected:
    ScrollView* scrollView() const { return dynamic_cast<ScrollView*>(view()); }

    void stateDidChange() override {
        if (auto* scrollView = this->scrollView()) scrollView->handlePinch(*this);
    }
    bool canRecognizeSimultaneously(GestureRecognizer& other) override {
        const auto* scrollView = this->scrollView();
        return (scrollView && &other == scrollView->panGestureRecognizer().get()) ||
               PinchGestureRecognizer::canRecognizeSimultaneously(other);
    }
};

namespace {

cg::Point minus(cg::Point a, cg::Point b) { return {a.x - b.x, a.y - b.y}; }

// Began or changed; handlePan uses it to leave the offset to a pinch in progress.
bool isRunning(const GestureRecognizer& recognizer) {
    return recognizer.state() == GestureRecognizer::State::began ||
           recognizer.state() == GestureRecognizer::State::changed;
}

// How far an offset dragged `distance` past its range is shown past it: the
// further, the more resistance, never beyond `length` (the bounds' length).
constexpr double resistance = 0.55;

// Example: 100 points past the range with a length of 400 gives 100 × 0.55 / 400 = 0.1375, so (1 −
// 1/1.1375) × 400 ≈ 48.4 points shown. A length of zero or less shows nothing past the range.
double resisted(double distance, double length) {
    if (length <= 0) return 0;
    return (1.0 - 1.0 / (distance * resistance / length + 1.0)) * length;
}

// The inverse: how far a finger drags an offset shown `shown` past its range.
double unresisted(double shown, double length) {
    // Undoes resisted: ≈48.4 shown with length 400 gives back 100. A shown distance at or beyond
    // the length has no finite inverse, so it is returned unchanged, as is any value when the
    // length is not positive.
    if (length <= 0 || shown >= length) return shown;
    return (1.0 / (1.0 - shown / length) - 1.0) * length / resistance;
}

// Maps a raw offset on one axis to the shown one: clamped without bounces, otherwise resisted by
// its distance past the nearer end, measured from that end.
double dragAxis(double raw, ScrollRange range, double length, bool bounces) {
    if (!bounces) return range.clamp(raw);
    if (raw < range.min) return range.min - resisted(range.min - raw, length);
    if (raw > range.max) return range.max + resisted(raw - range.max, length);
    return raw;
}

// The inverse of dragAxis with bounces; offsets inside the range pass through.
double undragAxis(double shown, ScrollRange range, double length) {
    if (shown < range.min) return range.min - unresisted(range.min - shown, length);
    if (shown > range.max) return range.max + unresisted(shown - range.max, length);
    return shown;
}

// Shows the zoom view's `layer` moving to its model place and scale from
// where it was shown (`shownPosition`, `shownTransform`), eased over
// `duration`. Only the zoom view's presentation moves: the offset is final,
// so the scroll view itself stays still (and takes touches).
void showMoving(ca::Layer& layer, cg::Point shownPosition, const cg::AffineTransform& shownTransform,
                ns::TimeInterval duration) {
    // The model values are read first: they are where the layer ends up.
    const cg::Point position = layer.position();
    const cg::AffineTransform transform = layer.affineTransform();
    {
        // A zero-duration scope, so the jump back to the shown values is not itself animated.
        const ca::AnimationScope jump(0, 0, ca::TimingCurve::linear);
        layer.setPosition(shownPosition);
        layer.setAffineTransform(shownTransform);
    }
    // Setting the model values again inside an eased scope animates the presentation from the
    // shown place to the final one.
    const ca::AnimationScope move(duration, 0, ca::TimingCurve::easeInEaseOut);
    layer.setPosition(position);
    layer.setAffineTransform(transform);
}

}  // namespace

ScrollView::ScrollView() : ScrollView(cg::Rect::zero()) {}

ScrollView::ScrollView(const cg::Rect& frame)
    : View(frame), pan_(std::make_shared<ScrollViewPan>()), pinch_(std::make_shared<ScrollViewPinch>()) {
    // Hides content outside the visible area; multiple touches are needed for the two-finger
    // pinch.
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    // Both recognizers are owned here and attached to this view, which their scrollView() finds
    // through view().
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
}

ScrollView::~ScrollView() {
    // Drops any motion and invalidates its display link, and cancels any pending end of an
    // animated zoom.
    stopMotion();
    if (zoomAnimationEnd_) zoomAnimationEnd_->cancel();
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() const { return pan_; }
std::shared_ptr<PinchGestureRecognizer> ScrollView::pinchGestureRecognizer() const { return pinch_; }

// Offset and range

ScrollRange ScrollView::horizontalRange() const {
    // Example: content width 1000, no insets and bounds width 300 give 0 to 700; content width 200
    // would give a max of −100, raised to the min, so the range is the single offset 0.
    const double min = 0.0 - contentInset_.left;  // never −0
    const double max = contentSize_.width + contentInset_.right - bounds().size.width;
    return {min, std::max(min, max)};
}

ScrollRange ScrollView::verticalRange() const {
    const double min = 0.0 - contentInset_.top;
    const double max = contentSize_.height + contentInset_.bottom - bounds().size.height;
    return {min, std::max(min, max)};
}

// Clamps each axis into its own range; zoomTo uses it after the delegate may have changed the
// insets.
cg::Point ScrollView::clampedOffset(cg::Point offset) const {
    return {horizontalRange().clamp(offset.x), verticalRange().clamp(offset.y)};
}

void ScrollView::moveOffset(cg::Point offset) {
    // Skips equal offsets, so neither contentOffsetDidChange nor scrollViewDidScroll fires without
    // a change.
    if (offset == contentOffset()) return;
    // The offset is the bounds origin, so moving it moves what the view shows of its subviews.
    setBounds({offset, bounds().size});
    contentOffsetDidChange();
    if (const auto delegate = this->delegate()) delegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(cg::Point offset) {
    stopMotion();
    moveOffset(offset);
}

void ScrollView::setContentOffset(cg::Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    // The move is a ScrollMotion on the display link, not a view animation; startMotion jumps
    // straight there if it is already finished at time zero.
    startMotion(ScrollMotion::move(contentOffset(), offset, ScrollMotion::animatedOffsetDuration));
}

// Dragging

bool ScrollView::scrollsHorizontally() const {
    const ScrollRange range = horizontalRange();
    // A range of more than one offset or an always-bounce flag lets an axis scroll; scrolling
    // disabled turns off both axes.
    return scrollEnabled_ && (range.max > range.min || alwaysBounceHorizontal_);
}

bool ScrollView::scrollsVertically() const {
    const ScrollRange range = verticalRange();
    return scrollEnabled_ && (range.max > range.min || alwaysBounceVertical_);
}

bool ScrollView::canDragAlong(cg::Point movement) const {
    const bool horizontal = scrollsHorizontally(), vertical = scrollsVertically();
    // Where nothing scrolls the pan begins only to fail at once.
    if (!horizontal && !vertical) return std::hypot(movement.x, movement.y) >= PanGestureRecognizer::beginDistance;
    // Ignores the component along an axis that cannot scroll: with only horizontal scrolling,
    // movement (2, 40) measures 2.
    return std::hypot(horizontal ? movement.x : 0, vertical ? movement.y : 0) >= PanGestureRecognizer::beginDistance;
}

cg::Point ScrollView::draggedOffset(cg::Point raw) const {
    const cg::Size size = bounds().size;
    const cg::Point now = contentOffset();
    // An axis that cannot scroll keeps its current offset whatever the finger does.
    return {scrollsHorizontally() ? dragAxis(raw.x, horizontalRange(), size.width, bounces_) : now.x,
            scrollsVertically() ? dragAxis(raw.y, verticalRange(), size.height, bounces_) : now.y};
}

void ScrollView::touchLanded() {
    // Stops the motion only when ScrollMotion reports a glide at the time elapsed since
    // motionStart_; otherwise the motion continues.
    if (motion_ && motion_->isGlidingAt(ns::Clock::now() - motionStart_)) stopMotion();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizer::State::began: {
            // Stops any glide or spring so the finger takes over the offset.
            stopMotion();
            dragging_ = true;
            // A drag that catches the offset past its range goes on from
            // where the finger would have had to drag it.
            const cg::Point shown = contentOffset();
            const cg::Size size = bounds().size;
            // Example: shown 48.4 points past the max with width 400 unresists to 100 past, and
            // dragAxis turns 100 back into 48.4, so the first changed step shows no jump.
            dragStartOffset_ = {undragAxis(shown.x, horizontalRange(), size.width),
                                undragAxis(shown.y, verticalRange(), size.height)};
            pan.setTranslation({}, this);  // the content follows from here, without the slop's jump
            if (const auto delegate = this->delegate()) delegate->scrollViewWillBeginDragging(*this);
            break;
        }
        case GestureRecognizer::State::changed: {
            if (!dragging_) break;
            // Only when a zoom view exists: a pinch that found none does not take the offset from
            // the drag.
            if (zoomView_ && isRunning(*pinch_)) {
                // The pinch moves the offset; the drag goes on from there.
                dragStartOffset_ = contentOffset();
                pan.setTranslation({}, this);
                break;
            }
            // The translation grows as the finger moves right or down, so it is subtracted: the
            // content follows the finger and the offset goes the other way.
            const cg::Point moved = pan.translation(this);
            moveOffset(draggedOffset({dragStartOffset_.x - moved.x, dragStartOffset_.y - moved.y}));
            break;
        }
        case GestureRecognizer::State::ended:
        case GestureRecognizer::State::cancelled: {
            if (!dragging_) break;
            dragging_ = false;
            // A drag released while the pinch runs leaves the offset where the pinch put it, with
            // no glide or spring.
            if (zoomView_ && isRunning(*pinch_)) break;
            cg::Point speed;
            // A cancelled drag starts the motion with zero speed; only an ended one carries the
            // finger's velocity, negated like the translation and zeroed on axes that cannot
            // scroll.
            if (pan.state() == GestureRecognizer::State::ended) {
                const cg::Point v = pan.velocity(this);
                speed = {scrollsHorizontally() ? -v.x : 0, scrollsVertically() ? -v.y : 0};
            }
            // The glide gets both ranges and bounces_ so it can bring the offset back into range;
            // startMotion applies it at once if it is already finished.
            startMotion(ScrollMotion::glide(contentOffset(), speed, horizontalRange(), verticalRange(), bounces_));
            break;
        }
        default:
            break;
    }
}

// Zooming

ScrollView::ZoomAnchor ScrollView::anchorAt(View& zoomView, cg::Point visible) const {
    const cg::Point offset = contentOffset();
    // offset + visible is the point in the scroll view's bounds coordinates, which convertFrom
    // maps into the zoom view.
    return {zoomView.convertFrom(cg::Point{offset.x + visible.x, offset.y + visible.y}, this), visible};
}

void ScrollView::zoomTo(View& zoomView, double scale, const std::optional<ZoomAnchor>& anchor) {
    // Holds the zoom view, when a shared_ptr owns it, through the delegate call below.
    const auto keep = zoomView.weak_from_this().lock();
    zoomScale_ = scale;
    // The scale transform is set before the frame, so the frame read back has the scaled size; the
    // origin is then moved to (0, 0).
    zoomView.setTransform(cg::AffineTransform::makeScale(scale, scale));
    zoomView.setFrame({cg::Point{}, zoomView.frame().size});
    contentSize_ = zoomView.frame().size;
    // Called before the offset is computed, so insets changed by the delegate shape the range that
    // clampedOffset uses.
    if (const auto delegate = this->delegate()) delegate->scrollViewDidZoom(*this);
    cg::Point target = contentOffset();
    // Example: anchor content (50, 50) at scale 2 in a zoom view placed at (0, 0) lands at (100,
    // 100); with visible (30, 30) the offset becomes (70, 70) before clamping.
    if (anchor) target = minus(zoomView.convertTo(anchor->content, this), anchor->visible);
    moveOffset(clampedOffset(target));
}

void ScrollView::setZoomScale(double scale, bool animated) {
    // The upper bound is raised to the minimum so std::clamp never gets a high bound below the low
    // one: minimum 2 and maximum 1 give 2.
    const double target = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    // std::isfinite also rejects a NaN scale, which std::clamp would pass through.
    if (target == zoomScale_ || !std::isfinite(target) || target <= 0) return;
    const auto delegate = this->delegate();
    const auto zoomView = delegate ? delegate->viewForZooming(*this) : nullptr;
    if (!zoomView) return;
    // Stops a glide or animated move so it does not fight the new offset.
    stopMotion();
    const cg::Size size = bounds().size;
    const ZoomAnchor anchor = anchorAt(*zoomView, {size.width / 2, size.height / 2});
    if (animated) {
        animateZoom(*zoomView, target, anchor);
    } else {
        zoomTo(*zoomView, target, anchor);
    }
}

void ScrollView::animateZoom(View& zoomView, double scale, const std::optional<ZoomAnchor>& anchor) {
    // Taken before zoomTo, so it holds what is on screen now, including a zoom still animating.
    const auto shown = zoomView.layer()->presentation();
    const cg::Point oldOffset = contentOffset();
    zoomTo(zoomView, scale, anchor);
    // Where it was on screen, in the coordinates of the new offset.
    const cg::Point offset = contentOffset();
    // The layer sits in the scroll view's bounds coordinates, which moved with the offset: shown
    // at x 100 with the offset going from 0 to 70, it must start at 170 to stay in place on
    // screen.
    const cg::Point shownPosition{shown->position().x - oldOffset.x + offset.x,
                                  shown->position().y - oldOffset.y + offset.y};
    showMoving(*zoomView.layer(), shownPosition, shown->affineTransform(), zoomAnimationDuration);

    // Only the latest animated zoom reports its end; an earlier pending one is cancelled.
    if (zoomAnimationEnd_) zoomAnimationEnd_->cancel();
    // Weak captures keep the pending work from holding either view alive; a zoom view that is gone
    // reaches the delegate as null, and a scroll view that is gone means no call.
    const std::weak_ptr<View> weakSelf = weak_from_this();
    const std::weak_ptr<View> weakZoomView = zoomView.weak_from_this();
    zoomAnimationEnd_ = std::make_shared<ns::WorkItem>([weakSelf, weakZoomView, scale] {
        const auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
        const auto zoomView = weakZoomView.lock();
        if (!self) return;
        // Clears the slot before the delegate runs, so a new animated zoom started from the
        // callback keeps its own pending end.
        self->zoomAnimationEnd_.reset();
        if (const auto delegate = self->delegate()) delegate->scrollViewDidEndZooming(*self, zoomView.get(), scale);
    });
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + zoomAnimationDuration, zoomAnimationEnd_);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    // The pinch location is in bounds coordinates, which include the offset; subtracting it gives
    // the place in the visible area.
    const cg::Point visible = minus(pinch.location(this), contentOffset());
    switch (pinch.state()) {
        case GestureRecognizer::State::began: {
            stopMotion();
            const auto delegate = this->delegate();
            // Without a zoom view, zoomView_ stays null and the later states of this pinch do
            // nothing.
            zoomView_ = delegate ? delegate->viewForZooming(*this) : nullptr;
            if (!zoomView_) break;
            delegate->scrollViewWillBeginZooming(*this, zoomView_.get());
            // The pinch's scale is relative to its start, so the zoom scale at the start is kept
            // to multiply by it.
            pinchStartScale_ = zoomScale_;
            pinchTouches_ = pinch.numberOfTouches();
            pinchAnchor_ = anchorAt(*zoomView_, visible);
            pinchVisible_ = visible;
            // Fingers have moved a little before it began; a pointer's zoom has not.
            if (pinch.scale() != 1) zoomStep(pinch);
            break;
        }
        case GestureRecognizer::State::changed:
            if (zoomView_) zoomStep(pinch);
            break;
        case GestureRecognizer::State::ended:
        case GestureRecognizer::State::cancelled: {
            if (!zoomView_) break;
            // Clears the pinch state before the delegate is called, so handlePan no longer treats
            // drag steps as part of a zoom.
            const auto zoomView = std::move(zoomView_);
            zoomView_.reset();
            pinchAnchor_.reset();
            // Only a scale past the limits, reachable with bouncesZoom, is animated back; the
            // anchor is the centroid's last place, so it springs back about where the fingers
            // lifted.
            const double target =
                std::clamp(zoomScale_, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
            if (target != zoomScale_) {
                animateZoom(*zoomView, target, anchorAt(*zoomView, pinchVisible_));  // the spring back
            } else if (const auto delegate = this->delegate()) {
                delegate->scrollViewDidEndZooming(*this, zoomView.get(), zoomScale_);
            }
            // Rebases the drag on the offset the pinch left, since the pan's translation was reset
            // at each pinch step and the finger goes on from its current place.
            if (dragging_) {
                // One finger drags on from here.
                dragStartOffset_ = contentOffset();
                pan_->setTranslation({}, this);
            }
            break;
        }
        default:
            break;
    }
}

void ScrollView::zoomStep(PinchGestureRecognizer& pinch) {
    // A local copy holds the zoom view for the whole step.
    const auto zoomView = zoomView_;
    const cg::Point visible = minus(pinch.location(this), contentOffset());
    if (pinch.numberOfTouches() != pinchTouches_) {
        // A finger joined or lifted: hold the content under the new centroid.
        pinchTouches_ = pinch.numberOfTouches();
        pinchAnchor_ = anchorAt(*zoomView, visible);
    }
    const double top = std::max(minimumZoomScale_, maximumZoomScale_);
    // With bouncesZoom the pinch may go past the limits, within reason.
    const double low = bouncesZoom_ ? minimumZoomScale_ / 4 : minimumZoomScale_;
    const double high = bouncesZoom_ ? top * 4 : top;
    // The 1e-3 floor keeps the scale positive even when the minimum is zero or below.
    const double scale = std::clamp(pinchStartScale_ * pinch.scale(), std::max(low, 1e-3), std::max(high, 1e-3));
    pinchVisible_ = visible;
    // Holds the anchored content point under the current centroid, so moving the fingers pans
    // while spreading them zooms.
    zoomTo(*zoomView, scale, ZoomAnchor{pinchAnchor_->content, visible});
}

// Motion on the clock

void ScrollView::startMotion(const ScrollMotion& motion) {
    stopMotion();
    // A motion already finished at time zero is applied at once, with no display link.
    if (motion.isFinishedAt(0)) {
        moveOffset(motion.offsetAt(0));
        return;
    }
    // The display link is made with a shared owner; a view with none gets the motion's end offset
    // straight away.
    const auto self = ns::weakSelf(this).lock();
    if (!self) {  // nothing owns it to animate: go straight to the end
        moveOffset(motion.offsetAt(std::numeric_limits<double>::infinity()));
        return;
    }
    motion_ = motion;
    motionStart_ = ns::Clock::now();
    link_ = ca::DisplayLink::make(self, &ScrollView::stepMotion);
    link_->add();
}

void ScrollView::stopMotion() {
    motion_.reset();
    if (link_) {
        // The link is moved out first, so link_ is already empty when invalidate runs.
        const auto link = std::move(link_);
        link_.reset();
        link->invalidate();
    }
}

void ScrollView::stepMotion(ca::DisplayLink& link) {
    // A frame that arrives after the motion was cleared only shuts the link down.
    if (!motion_) {
        stopMotion();
        return;
    }
    // A copy, because stopMotion below clears motion_.
    const ScrollMotion motion = *motion_;
    const ns::TimeInterval t = link.timestamp() - motionStart_;
    // Stopping comes before the last move, so a motion started from scrollViewDidScroll on that
    // frame is not cleared afterwards.
    if (motion.isFinishedAt(t)) stopMotion();
    moveOffset(motion.offsetAt(t));
}

}  // namespace ui
