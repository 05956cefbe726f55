/*
 * Implements the view tree on top of layers. Geometry setters write to the layer, then apply
 * autoresizing and report the change to the constraint layer. Every tree change goes through
 * adopt() or removeFromSuperview(), while layout, display and tint walk the tree top down. Layout
 * and drawing are deferred: setNeedsLayout and setNeedsDisplay only mark the view and note a
 * change in the current transaction, and a commit observer draws the queued views after laying out
 * their trees. Wherever a callback may change the tree, a copy of subviews_ is iterated, and a
 * shared pointer keeps the view alive.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ca/AnimationScope.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/FatalError.h"
#include "platform/ns/MainQueue.h"
#include "platform/ui/ArchiveGeometry.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/Layout/ViewLayout.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

View::View() : View(cg::Rect::zero()) {}

View::View(const cg::Rect& frame) : View(frame, std::make_shared<ca::Layer>()) {}

// A null layer argument gets a fresh one, so layer_ is never null afterwards.
View::View(const cg::Rect& frame, std::shared_ptr<ca::Layer> layer) : layer_(std::move(layer)) {
    if (!layer_) layer_ = std::make_shared<ca::Layer>();
    layer_->setBacksView(true);
    layer_->setFrame(frame);
}

View::~View() {
    // Subviews that something else still owns must not keep pointing at this destroyed view.
    for (auto& subview : subviews_) subview->superview_ = nullptr;
    for (auto& recognizer : gestureRecognizers_) recognizer->attach(nullptr);  // gesture recognisers
}

// Geometry

namespace {

// Relative tolerance with a floor of 1: for 100 and 100.00000001 the difference 1e-8 is under 1e-9
// × 100 = 1e-7, so they count as equal.
bool equalWithinRounding(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

void View::setFrame(const cg::Rect& frame) {
    const cg::AffineTransform t = transform();
    // Only a pure scale (b and c zero, both factors nonzero, not the identity) takes the special
    // path; rotations, shears and the identity set the layer's frame directly.
    const bool scales = !t.isIdentity() && t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
    if (!scales) {
        const cg::Size old = bounds().size;
        layer_->setFrame(frame);
        boundsSizeChanged(old);
        layoutGeometryDidChange();
        return;
    }
    // Under a scale: the bounds take the frame's size ÷ the scale, and the
    // centre moves so that the scaled bounds cover the frame.
    const cg::Rect f = frame.standardized();
    const cg::Rect b = bounds();
    // Example: a 2× scale and a 200×100 frame give bounds of 100×50; a negative factor counts by
    // its size.
    const cg::Size size{f.size.width / std::fabs(t.a), f.size.height / std::fabs(t.d)};
    // An equal size skips setBounds, which would still report a geometry change to the constraint
    // layer.
    if (!equalWithinRounding(size.width, b.size.width) || !equalWithinRounding(size.height, b.size.height))
        setBounds({b.origin, size});
    const cg::Rect now = this->frame();
    const cg::Point c = center();
    // The centre shifts by the gap between the asked frame's middle and the frame now reported, so
    // the frame ends where it was asked.
    setCenter({c.x + f.midX() - now.midX(), c.y + f.midY() - now.midY()});
}

void View::setBounds(const cg::Rect& bounds) {
    const cg::Size old = this->bounds().size;
    layer_->setBounds(bounds);
    boundsSizeChanged(old);
    layoutGeometryDidChange();
}

void View::setCenter(cg::Point center) {
    layer_->setPosition(center);
    layoutGeometryDidChange();
}

void View::setTransform(const cg::AffineTransform& transform) {
    layer_->setAffineTransform(transform);
    layoutGeometryDidChange();
}

void View::boundsSizeChanged(cg::Size oldSize) {
    const cg::Size newSize = bounds().size;
    // A moved bounds origin with the same size neither marks layout nor autoresizes the subviews.
    if (newSize == oldSize) return;
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    // A subview may remove itself while it follows.
    const auto subviews = subviews_;
    for (const auto& subview : subviews) subview->autoresize(oldSize, newSize);
}

namespace {

// Shares `delta` among the flexible parts of one axis (margin before, size,
// margin after) in proportion to their present lengths, or evenly when they
// are all zero. Returns the changes of the margin before and of the size.
std::pair<double, double> distribute(double delta, double before, double size, double after, bool flexBefore,
                                     bool flexSize, bool flexAfter) {
    const int count = int(flexBefore) + int(flexSize) + int(flexAfter);
    // With no flexible part, or no change, nothing moves.
    if (count == 0 || delta == 0) return {0, 0};
    const double total = (flexBefore ? before : 0) + (flexSize ? size : 0) + (flexAfter ? after : 0);
    auto share = [&](bool flexible, double length) {
        if (!flexible) return 0.0;
        // Example: delta 40, margin before 10 and size 30 both flexible: total 40, shares 10 and
        // 30. When every flexible length is 0, each gets 40 ÷ count.
        return total != 0 ? delta * length / total : delta / count;
    };
    // The margin after gets no explicit change: it is whatever the new superview size leaves after
    // the other two.
    return {share(flexBefore, before), share(flexSize, size)};
}

}  // namespace

void View::autoresize(cg::Size oldSuperSize, cg::Size newSuperSize) {
    const AutoresizingMask m = autoresizingMask_;
    if (m == AutoresizingMask::none) return;
    const cg::Rect f = frame();
    // The frame is in the superview's coordinates, and the margin after is measured against the
    // old superview size.
    const auto [dLeft, dWidth] = distribute(newSuperSize.width - oldSuperSize.width, f.minX(), f.width(),
                                            oldSuperSize.width - f.maxX(),
                                            m.contains(AutoresizingMask::flexibleLeftMargin),
                                            m.contains(AutoresizingMask::flexibleWidth),
                                            m.contains(AutoresizingMask::flexibleRightMargin));
    const auto [dTop, dHeight] = distribute(newSuperSize.height - oldSuperSize.height, f.minY(), f.height(),
                                            oldSuperSize.height - f.maxY(),
                                            m.contains(AutoresizingMask::flexibleTopMargin),
                                            m.contains(AutoresizingMask::flexibleHeight),
                                            m.contains(AutoresizingMask::flexibleBottomMargin));
    if (dLeft == 0 && dWidth == 0 && dTop == 0 && dHeight == 0) return;
    // Through centre and bounds, so that a turned view keeps its turn.
    const cg::Point c = center();
    // The centre moves by the left change plus half the width change: with dLeft 10 and dWidth 30
    // it moves 25, and the bounds grow by 30, so the left edge ends 10 further on.
    setCenter({c.x + dLeft + dWidth / 2, c.y + dTop + dHeight / 2});
    cg::Rect b = bounds();
    b.size.width += dWidth;
    b.size.height += dHeight;
    setBounds(b);
}

// Tree

bool View::isDescendant(const View* view) const {
    // Walks up from this view, so it answers whether this view is `view` or lies somewhere below
    // it.
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

Window* View::window() const {
    const View* root = this;
    while (root->superview_) root = root->superview_;
    // A root that is not a Window gives null.
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::adopt(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view) return;
    if (isDescendant(view.get())) ns::fatalError("A view cannot become a subview of itself or of its subviews");
    // Holds the view through the move, since leaving its old superview may drop the last other
    // owner.
    const std::shared_ptr<View> keep = view;
    if (keep->superview_ == this) {
        const auto it = std::find(subviews_.begin(), subviews_.end(), keep);
        const auto at = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index counted the view at its old place, so a later target shifts down by one:
        // bringing B of A, B, C, D to the front passes 4, which becomes 3, the end of the three
        // left.
        if (at < index) --index;
    } else if (keep->superview_) {
        keep->removeFromSuperview();
    }
    // An index past the end appends; insertSubviewBelow with a sibling that is not a subview
    // arrives here with the size and appends.
    index = std::min(index, subviews_.size());
    // The layer goes just below the layer of the subview it is put before.
    if (index < subviews_.size()) {
        // Keeps the sublayer order equal to the subview order.
        layer_->insertSublayerBelow(keep->layer_, subviews_[index]->layer_.get());
    } else {
        layer_->addSublayer(keep->layer_);
    }
    // Read before superview_ is set: true for a view that came from another superview or none,
    // false for a reorder, which runs no hooks.
    const bool moved = keep->superview_ != this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superview_ = this;
    if (moved) {
        keep->layoutDidJoinSuperview();
        keep->setNeedsLayout();
        // A view marked for drawing before any shared pointer owned it could not be queued; it is
        // queued now that it joins a tree.
        if (keep->needsDisplay_) keep->queueForDisplay();
        keep->didMoveToSuperview();
        keep->notifyTintChange();
        didAddSubview(keep.get());
    }
}

void View::addSubview(const std::shared_ptr<View>& view) { adopt(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { adopt(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    adopt(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    adopt(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const View* view) {
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it != subviews_.end()) adopt(*it, subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it != subviews_.end()) adopt(*it, 0);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // Keeps the view alive while it is erased from the parent's list, which may hold its last
    // owner.
    const auto keep = shared_from_this();
    // Runs while the view is still attached, so its superview and window are still reachable.
    layoutWillLeaveSuperview();
    // Gesture recognisers: touches on a view that leaves its window are cancelled.
    Window* oldWindow = window();
    const auto keepWindow = oldWindow ? oldWindow->weak_from_this().lock() : nullptr;
    layer_->removeFromSuperlayer();
    superview_ = nullptr;
    auto& siblings = parent->subviews_;
    std::erase_if(siblings, [this](auto& v) { return v.get() == this; });
    didMoveToSuperview();
    notifyTintChange();
    if (oldWindow) oldWindow->cancelTouchesIn(*this);  // gesture recognisers
}

// Look

void View::setHidden(bool hidden) { layer_->setHidden(hidden); }
void View::setAlpha(double alpha) { layer_->setOpacity(alpha); }
void View::setBackgroundColor(std::optional<Color> color) { layer_->setBackgroundColor(color); }
void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

// Layout

void View::setNeedsLayout() {
    needsLayout_ = true;
    // The commit of the current transaction lays out the windows.
    ca::Transaction::noteChange();
}

void View::layoutIfNeeded() {
    // Constraints are solved for the whole tree before any layoutSubviews
    // runs. An override that changes them again gets another pass, a few
    // times at most.
    constexpr int maxPasses = 8;
    for (int pass = 0; pass < maxPasses; ++pass) {
        // After a solve, frames anywhere in the tree may have moved, so layout starts at the root;
        // otherwise it starts here, raised to the highest superview still waiting for layout.
        View* top = solveConstraintsIfNeeded() ? rootView() : this;
        while (top->superview_ && top->superview_->needsLayout_) top = top->superview_;
        top->layoutSubtree();
        // Stops once a pass leaves nothing to solve; after eight passes it returns even if
        // constraints still need solving.
        if (!constraintsNeedSolving()) return;
    }
}

void View::layoutSubtree() {
    const auto keep = weak_from_this().lock();  // layout may drop the last other owner
    if (needsLayout_) {
        // Cleared before layoutSubviews, so a view that marks itself again from inside it is laid
        // out by a later layoutIfNeeded, not in this call.
        needsLayout_ = false;
        const auto controller = viewController_.lock();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // A copy, since layout may add or remove subviews; one that has left this view on the way is
    // skipped.
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        if (subview->superview_ == this) subview->layoutSubtree();
}

// Hit testing

std::shared_ptr<View> View::hitTest(cg::Point point, const Event* event) {
    // A view that an animation moves refuses touches until it rests.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || layer_->hasRunningAnimations()) return nullptr;
    // A point outside the bounds skips the subviews too, even those that stick out past the
    // bounds.
    if (!pointInside(point, event)) return nullptr;
    // The last subview is in front, so walking backwards asks the front first.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& subview = *it;
        if (auto hit = subview->hitTest(subview->convertFrom(point, this), event)) return hit;
    }
    // Null for a view that no shared pointer owns.
    return weak_from_this().lock();
}

bool View::pointInside(cg::Point point, const Event*) const { return bounds().contains(point); }

// Conversion

cg::Point View::convertFrom(cg::Point point, const View* view) const {
    return layer_->convertFrom(point, view ? view->layer_.get() : nullptr);
}

cg::Point View::convertTo(cg::Point point, const View* view) const {
    return layer_->convertTo(point, view ? view->layer_.get() : nullptr);
}

cg::Rect View::convertFrom(const cg::Rect& rect, const View* view) const {
    return layer_->convertFrom(rect, view ? view->layer_.get() : nullptr);
}

cg::Rect View::convertTo(const cg::Rect& rect, const View* view) const {
    return layer_->convertTo(rect, view ? view->layer_.get() : nullptr);
}

// ---- Views that draw themselves ----

namespace {

// Views marked for drawing since the last display pass, oldest first.
std::vector<std::weak_ptr<View>>& displayQueue() {
    // Weak pointers, so a queued view destroyed before the pass is simply skipped.
    static std::vector<std::weak_ptr<View>> queue;
    return queue;
}

// Draws the marked views at every commit, once layout has settled: each
// view's tree is laid out first, whichever commit observer runs first. Views
// marked while drawing are drawn in the same pass, for a few rounds; a view
// that keeps marking itself waits for the next commit.
void displayMarkedViews() {
    auto& queue = displayQueue();
    // At most four rounds; anything still queued after them waits for the next commit, which
    // scheduleLeftovers requests.
    for (int round = 0; round < 4 && !queue.empty(); ++round) {
        // Moved out, so views marked while drawing land in a fresh queue for the next round.
        const auto views = std::move(queue);
        queue.clear();
        for (const auto& weak : views) {
            const auto view = weak.lock();
            if (!view) continue;
            View* root = view.get();
            while (root->superview()) root = root->superview();
            // Laid out from its root first, so the draw sees settled bounds.
            root->layoutIfNeeded();
            view->displayIfNeeded();
        }
    }
}

void scheduleLeftovers() {
    // Noting a change makes the next transaction commit, which runs the pass again for what is
    // left.
    if (!displayQueue().empty()) ca::Transaction::noteChange();
}

}  // namespace

void View::queueForDisplay() {
    // Registered once, on the first call, through the function-local static.
    static const ca::Transaction::ObserverId observer =
        ca::Transaction::addCommitObserver(displayMarkedViews, scheduleLeftovers);
    (void)observer;
    auto self = weak_from_this();
    // A view still being made is queued when it joins a superview.
    if (queuedForDisplay_ || self.expired()) return;
    // The flag keeps a view in the queue once, however often it is marked; displayIfNeeded clears
    // it.
    queuedForDisplay_ = true;
    displayQueue().push_back(std::move(self));
    ca::Transaction::noteChange();
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    queueForDisplay();
}

void View::displayIfNeeded() {
    // Cleared first, so a view that marks itself while drawing is queued again.
    queuedForDisplay_ = false;
    if (!needsDisplay_) return;
    needsDisplay_ = false;
    const cg::Rect b = bounds();
    const double scale = Screen::main().scale();
    graphicsBeginImageContext(b.size, false, scale);
    const auto context = graphicsGetCurrentContext();
    // Without a context (a view of no size) draw() finds none and paints
    // nothing; the base draw() says the view does not draw itself.
    if (context) context->translateBy(-b.origin.x, -b.origin.y);
    // Set before draw(), and only the base draw() clears it, so an override that does not call the
    // base counts as drawing.
    drewItself_ = true;
    draw(b);
    const auto image = drewItself_ && context ? graphicsGetImageFromCurrentImageContext() : nullptr;
    graphicsEndImageContext();
    if (!drewItself_) return;
    layer_->setContentsScale(scale);
    // A view of no size that draws itself gets null contents.
    layer_->setContents(image ? image->cgImage() : nullptr);
}

void View::draw(const cg::Rect&) { drewItself_ = false; }

// ---- end of views that draw themselves ----

// Touches

void View::touchesBegan(const TouchSet& touches, const Event* event) {
    // Forwarded unchanged, so a touch no view handles climbs the responder chain through the
    // superviews.
    if (View* next = nextResponder()) next->touchesBegan(touches, event);
}

void View::touchesMoved(const TouchSet& touches, const Event* event) {
    if (View* next = nextResponder()) next->touchesMoved(touches, event);
}

void View::touchesEnded(const TouchSet& touches, const Event* event) {
    if (View* next = nextResponder()) next->touchesEnded(touches, event);
}

void View::touchesCancelled(const TouchSet& touches, const Event* event) {
    if (View* next = nextResponder()) next->touchesCancelled(touches, event);
}

// ---- Gesture recognisers ----

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // Adding a recogniser to the view it already belongs to does nothing.
    if (!recognizer || recognizer->view() == this) return;
    // Detached from its former view first, so it belongs to one view at a time.
    if (View* other = recognizer->view()) other->removeGestureRecognizer(recognizer.get());
    gestureRecognizers_.push_back(recognizer);
    recognizer->attach(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    const auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                                 [recognizer](auto& r) { return r.get() == recognizer; });
    if (it == gestureRecognizers_.end()) return;
    // Held across the erase, which may drop its last owner, so attach(nullptr) runs on a live
    // object.
    const auto keep = *it;
    gestureRecognizers_.erase(it);
    keep->attach(nullptr);
}

// ---- end of gesture recognisers ----

// ---- Animations, tint, content mode, intrinsic size, archives ----

View::View(const ns::Coder& coder) : View(decodeRect(coder, "frame")) {}

void View::animate(ns::TimeInterval duration, ns::TimeInterval delay, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    // The completion is timed from this call, so the wait includes the delay.
    const ns::TimeInterval start = ns::Clock::now();
    std::shared_ptr<ca::AnimationGroup> group;
    ns::TimeInterval length = 0;
    {
        const ca::AnimationScope scope(duration, delay, ca::TimingCurve::easeInEaseOut);
        if (animations) animations();
        group = scope.group();
        // The length comes from the scope's delay and duration, read before the scope ends with
        // the block.
        length = scope.delay() + scope.duration();
    }
    if (!completion) return;
    // The group is captured, so finished() is read only when the completion runs.
    ns::MainQueue::shared().asyncAfter(start + length, [group, completion = std::move(completion)] {
        completion(group->finished());
    });
}

void View::animate(ns::TimeInterval duration, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    animate(duration, 0, animations, std::move(completion));
}

Color View::tintColor() const {
    // The first tint found up the superview chain wins.
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return defaultTintColor();
}

void View::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    notifyTintChange();
}

void View::notifyTintChange() {
    // Keeps the view alive while overrides of tintColorDidChange run.
    const auto keep = weak_from_this().lock();
    tintColorDidChange();
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        if (!subview->tintColor_ && subview->superview_ == this) subview->notifyTintChange();
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    using Gravity = ca::ContentsGravity;
    switch (mode) {
        case ContentMode::scaleToFill: layer_->setContentsGravity(Gravity::resize); break;
        case ContentMode::scaleAspectFit: layer_->setContentsGravity(Gravity::resizeAspect); break;
        case ContentMode::scaleAspectFill: layer_->setContentsGravity(Gravity::resizeAspectFill); break;
    }
}

void View::invalidateIntrinsicContentSize() {
    // The superview is marked, not this view, since the superview is what places it.
    if (superview_) superview_->setNeedsLayout();
    // A view that constraints may name is read by its root's engine.
    if (layoutState_) setNeedsConstraintLayout();
}

}  // namespace ui
