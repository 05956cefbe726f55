#pragma once

#include <memory>
#include <optional>

#include "platform/ca/DisplayLink.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;
class ScrollViewPan;
class ScrollViewPinch;

// What a scroll view tells its delegate, and the one thing it asks: the view
// it zooms (none: it does not zoom).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZooming(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

// A view that shows part of a larger content, moved by dragging and zoomed
// by pinching (two fingers, a touchpad pinch or Ctrl + wheel).
//
// The content offset is the bounds origin. It ranges from −left inset to
// content width + right inset − bounds width (likewise vertically); where
// that upper end lies below the lower one the range is the lower end alone.
// Negative insets shrink the range, positive ones add margin.
//
// Dragging begins after PanGestureRecognizer::beginDistance points of
// movement along an axis that can scroll: one where scrolling is enabled and
// the range is more than one offset, or whose always-bounce flag is on. With
// `bounces`, an offset dragged past the range follows the finger with
// resistance and springs back when released; a release with speed glides
// (see ScrollMotion for the timings). The glide, the spring and an animated
// setContentOffset move the offset frame by frame on the clock (a display
// link), with scrollViewDidScroll at each frame; they are not view
// animations, so touches reach the content meanwhile. A new touch stops a
// glide. Without `bounces` the offset stays in its range.
//
// Zooming scales the delegate's viewForZooming: each step sets its transform
// to the zoom scale and its frame origin to (0, 0), takes its frame size as
// the content size, calls scrollViewDidZoom (where the delegate may move it
// and change the insets), and then brings the offset into the range under
// the new insets. A pinch keeps the content point under its centroid fixed,
// and the centroid's motion pans. The scale stays within [minimum, maximum]
// unless `bouncesZoom` is on: a pinch may then go past them and springs back,
// animated, when it ends.
//
// Setting the zoom scale or the offset in code never calls a will-begin
// callback. Setting the content inset marks nothing for layout.
class ScrollView : public View {
public:
    enum class ContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };
    // How long an animated setZoomScale and the zoom's spring back run.
    static constexpr ns::TimeInterval zoomAnimationDuration = 0.3;

    ScrollView();
    explicit ScrollView(const cg::Rect& frame);
    ~ScrollView() override;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Offset, content and insets.
    cg::Point contentOffset() const { return bounds().origin; }
    // Stops any motion, sets the offset as given (no clamping) and calls
    // scrollViewDidScroll when it changed.
    void setContentOffset(cg::Point offset);
    // Animated: moves there over ScrollMotion::animatedOffsetDuration.
    void setContentOffset(cg::Point offset, bool animated);
    // Overridable, so that a subclass that keeps its offset in step with
    // them (a collection view) hears of every change; overrides call these.
    cg::Size contentSize() const { return contentSize_; }
    virtual void setContentSize(cg::Size size) { contentSize_ = size; }
    EdgeInsets contentInset() const { return contentInset_; }
    virtual void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }
    // Safe areas are zero here, so the adjusted inset is the inset.
    EdgeInsets adjustedContentInset() const { return contentInset_; }
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return insetAdjustment_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior b) { insetAdjustment_ = b; }
    ScrollRange horizontalRange() const;
    ScrollRange verticalRange() const;

    // Zoom.
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    double zoomScale() const { return zoomScale_; }
    // Zooms about the middle of the visible area to `scale`, kept within
    // [minimum, maximum]: viewForZooming, then scrollViewDidZoom once (and
    // scrollViewDidScroll if the offset changed). Animated, the model values
    // are final at once and the zoom view is shown moving there over
    // zoomAnimationDuration (eased in and out), after which
    // scrollViewDidEndZooming comes; the scroll view itself keeps taking
    // touches meanwhile. Nothing happens at the scale it already has, or
    // without a zoom view.
    void setZoomScale(double scale, bool animated = false);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }

    // Dragging.
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    // Kept; touches reach the content at once either way.
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
    // Kept; no indicator is drawn.
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }

    // The scroll view's own recognisers, attached to it. Its pan waits for
    // any other pan attached to the scroll view to fail.
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const;
    std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer() const;

protected:
    // After the offset moved by code, a drag, a glide or a zoom, before
    // scrollViewDidScroll; not after a subclass set the bounds itself.
    virtual void contentOffsetDidChange() {}

private:
    friend class ScrollViewPan;
    friend class ScrollViewPinch;

    // A zoom under way: the zoom view and the content point held under a
    // location of the visible area.
    struct ZoomAnchor {
        cg::Point content;  // in the zoom view's coordinates
        cg::Point visible;  // relative to the visible area's top left
    };

    // Whether a drag may move the offset along each axis.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    bool canDragAlong(cg::Point movement) const;

    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    void zoomStep(PinchGestureRecognizer& pinch);
    void touchLanded();

    // Sets the offset and calls scrollViewDidScroll when it changed.
    void moveOffset(cg::Point offset);
    cg::Point clampedOffset(cg::Point offset) const;
    cg::Point draggedOffset(cg::Point raw) const;
    // One zoom step (see the class comment); `anchor` held in place, else
    // the offset stays where it is before it is brought into range.
    void zoomTo(View& zoomView, double scale, const std::optional<ZoomAnchor>& anchor);
    ZoomAnchor anchorAt(View& zoomView, cg::Point visible) const;
    // A zoom whose model is final: shows the zoom view moving there from
    // what was on screen, then calls scrollViewDidEndZooming.
    void animateZoom(View& zoomView, double scale, const std::optional<ZoomAnchor>& anchor);

    void startMotion(const ScrollMotion& motion);
    void stopMotion();
    void stepMotion(ca::DisplayLink& link);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    cg::Size contentSize_;
    EdgeInsets contentInset_;
    ContentInsetAdjustmentBehavior insetAdjustment_ = ContentInsetAdjustmentBehavior::automatic;
    double minimumZoomScale_ = 1, maximumZoomScale_ = 1, zoomScale_ = 1;
    bool bouncesZoom_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceHorizontal_ = false, alwaysBounceVertical_ = false;
    bool delaysContentTouches_ = true;
    bool showsHorizontalIndicator_ = true, showsVerticalIndicator_ = true;

    std::shared_ptr<ScrollViewPan> pan_;
    std::shared_ptr<ScrollViewPinch> pinch_;

    // The drag under way.
    bool dragging_ = false;
    cg::Point dragStartOffset_;
    // The pinch under way (no zoom view: the pinch does not zoom).
    std::shared_ptr<View> zoomView_;
    double pinchStartScale_ = 1;
    std::size_t pinchTouches_ = 0;
    std::optional<ZoomAnchor> pinchAnchor_;
    cg::Point pinchVisible_;  // where the centroid stood at the last step

    // The motion under way, and the link that drives it.
    std::optional<ScrollMotion> motion_;
    ns::TimeInterval motionStart_ = 0;
    std::shared_ptr<ca::DisplayLink> link_;
    // The animated zoom whose end calls scrollViewDidEndZooming.
    ns::WorkItemPtr zoomAnimationEnd_;
};

}  // namespace ui
