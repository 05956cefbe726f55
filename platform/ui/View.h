#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ca/Layer.h"
#include "platform/cg/Geometry.h"
#include "platform/ns/Clock.h"
#include "platform/ui/Color.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Layout/LayoutAnchor.h"
#include "platform/ui/Layout/LayoutConstraint.h"
#include "platform/ui/Layout/LayoutGuide.h"

namespace ns {
class Coder;
}

namespace ui {

class Event;
class GestureRecognizer;
class Touch;
class ViewController;
class ViewLayout;
class Window;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// How a view follows a change of its superview's size (UIKit's values).
struct AutoresizingMask {
    std::uint32_t rawValue = 0;

    static const AutoresizingMask none;
    static const AutoresizingMask flexibleLeftMargin;
    static const AutoresizingMask flexibleWidth;
    static const AutoresizingMask flexibleRightMargin;
    static const AutoresizingMask flexibleTopMargin;
    static const AutoresizingMask flexibleHeight;
    static const AutoresizingMask flexibleBottomMargin;

    constexpr bool contains(AutoresizingMask other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool operator==(const AutoresizingMask&) const = default;
    friend constexpr AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
        return {a.rawValue | b.rawValue};
    }
};
inline constexpr AutoresizingMask AutoresizingMask::none{0};
inline constexpr AutoresizingMask AutoresizingMask::flexibleLeftMargin{1u << 0};
inline constexpr AutoresizingMask AutoresizingMask::flexibleWidth{1u << 1};
inline constexpr AutoresizingMask AutoresizingMask::flexibleRightMargin{1u << 2};
inline constexpr AutoresizingMask AutoresizingMask::flexibleTopMargin{1u << 3};
inline constexpr AutoresizingMask AutoresizingMask::flexibleHeight{1u << 4};
inline constexpr AutoresizingMask AutoresizingMask::flexibleBottomMargin{1u << 5};

// A rectangular area of the screen with its subviews, backed by a layer that
// holds its geometry and look. Views are owned by their superview; make them
// with std::make_shared (hit testing and touches hand out shared pointers).
class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const cg::Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::shared_ptr<ca::Layer>& layer() const { return layer_; }

    // Geometry; a change of the bounds size applies the subviews'
    // autoresizing masks at once and marks the view for layout. Under a
    // scale transform, setting the frame sets the centre and bounds = frame
    // ÷ scale, and leaves the bounds alone when they are that size already
    // (within rounding).
    cg::Rect frame() const { return layer_->frame(); }
    void setFrame(const cg::Rect& frame);
    cg::Rect bounds() const { return layer_->bounds(); }
    void setBounds(const cg::Rect& bounds);
    cg::Point center() const { return layer_->position(); }
    void setCenter(cg::Point center);
    // Turns and scales the view about its centre.
    cg::AffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const cg::AffineTransform& transform);

    // The tree. Adding a view that has a superview moves it.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendant(const View* view) const;
    // The window at the root of this view's tree, if any.
    Window* window() const;
    // Called after the view moved to another superview (or to none).
    virtual void didMoveToSuperview() {}
    // Called on this view after `subview` joined it (a reorder of its
    // subviews calls nothing).
    virtual void didAddSubview(View* subview) { (void)subview; }

    // Look.
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden);
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    std::optional<Color> backgroundColor() const {
        const auto color = layer_->backgroundColor();
        return color ? std::optional<Color>(Color(*color)) : std::nullopt;
    }
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Input.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // Off by default: the view then receives only one touch at a time.
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    // Autoresizing.
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

    // Layout. Hidden views are laid out like any other.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (and any superviews waiting for layout) and then
    // every subview that needs it, top down.
    void layoutIfNeeded();

    // Hit testing: `point` is in this view's coordinates. Hidden views,
    // views without user interaction, nearly transparent ones (alpha below
    // 0.01) and views that an animation moves are skipped with their
    // subviews; subviews are asked front to back.
    virtual std::shared_ptr<View> hitTest(cg::Point point, const Event* event);
    virtual bool pointInside(cg::Point point, const Event* event) const;

    // Conversion through every transform between this view and `view`; a
    // null `view` means the window (the root of this view's tree).
    cg::Point convertFrom(cg::Point point, const View* view) const;
    cg::Point convertTo(cg::Point point, const View* view) const;
    cg::Rect convertFrom(const cg::Rect& rect, const View* view) const;
    cg::Rect convertTo(const cg::Rect& rect, const View* view) const;

    // ---- Views that draw themselves ----
    // Marks the view for drawing: at the next display pass (when the current
    // transaction commits, after layout) draw() paints the whole bounds into
    // a fresh backing image that becomes the layer's contents.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws now when marked.
    void displayIfNeeded();
    // Paints `rect` (the bounds) into the current drawing context
    // (ui::graphicsGetCurrentContext(): y down, in points at the screen's
    // scale). A view that does not override it draws nothing, and its layer
    // keeps whatever contents it was given.
    virtual void draw(const cg::Rect& rect);
    // ---- end of views that draw themselves ----

    // Touches delivered to this view. The view's own behaviour passes them
    // on to the next responder (the superview).
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
    virtual View* nextResponder() const { return superview_; }

    // ---- Gesture recognisers (with the cancel of touches when a view leaves its window) ----
    // The view owns its recognisers; they see the touches that land on it or
    // on its subviews before the view does. Adding one that belongs to
    // another view moves it.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    // ---- end of gesture recognisers ----

    // ---- Animations, tint, content mode, intrinsic size, archives ----

    // A view decoded from an archive: its frame is the archive's "frame"
    // (see ArchiveGeometry.h).
    explicit View(const ns::Coder& coder);

    // Runs `animations` at once, so model values (and hit testing with them)
    // are final immediately, and animates every layer change it makes (view
    // properties, frames a layoutIfNeeded inside it changes, standalone
    // layers) from the value on screen to the new one with the ease-in-out
    // curve, starting after `delay`. A duration of 0 animates nothing, not
    // even a standalone layer's implicit animation. `completion` runs once,
    // on the main queue, delay + duration after the call; `finished` is false
    // when a newer animation of one of its properties took over. Capture
    // owners weakly in it. While the animation runs, the views it animates
    // refuse touches (hit testing passes over them and their subviews).
    static void animate(ns::TimeInterval duration, ns::TimeInterval delay, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(ns::TimeInterval duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});

    // The tint of template images and controls: the view's own, else its
    // nearest ancestor's, else the default (the platform's blue).
    static constexpr Color defaultTintColor() { return Color::systemBlue(); }
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    // Called when the tint this view shows may have changed: its own or an
    // ancestor's was set, or it moved to another superview.
    virtual void tintColorDidChange() {}

    // How the layer's contents fill the bounds: stretched (the default), as
    // large as fits with the aspect ratio kept, or covering the bounds with
    // the aspect ratio kept and clipped to them.
    enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill };
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);

    // The size the view's content asks for, each side noIntrinsicMetric
    // where it asks nothing (the default).
    static constexpr double noIntrinsicMetric = -1;
    virtual cg::Size intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    // How strongly layout keeps the view from growing past its intrinsic
    // size along an axis: the default hugging priority, or, where a view
    // class returns less, one weaker level that yields to the default (so a
    // slider pinned between a label and a strip takes up the room while the
    // label keeps its text's height). Compression resistance is 750 for all.
    enum class LayoutAxis { horizontal, vertical };
    static constexpr double defaultHuggingPriority = 250;
    virtual double contentHuggingPriority(LayoutAxis axis) const {
        (void)axis;
        return defaultHuggingPriority;
    }
    // Tells layout that the intrinsic size changed: marks the superview for
    // layout, and has the tree's constraints solved again.
    void invalidateIntrinsicContentSize();

    // ==== Layout constraints (defined in ViewLayout.cpp) ====
    //
    // Before any layoutSubviews runs, layoutIfNeeded solves every active
    // constraint of the tree at once and sets the frames of the views they
    // place, top down; frames stay fractional.

    // On (the default), the view keeps the frame it is given (by hand, by
    // its autoresizing mask, by a container), and constraints that name it
    // read that frame. Off, the constraints that name it set its frame.
    bool translatesAutoresizingMaskIntoConstraints() const;
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);

    // A view placed by constraints keeps to its intrinsicContentSize (above)
    // with hugging priority 250 (not larger) and compression resistance 750
    // (not smaller), below every required constraint; invalidating it has
    // the tree's constraints solved again.

    LayoutXAxisAnchor leadingAnchor() const;
    LayoutXAxisAnchor trailingAnchor() const;
    LayoutXAxisAnchor centerXAnchor() const;
    LayoutYAxisAnchor topAnchor() const;
    LayoutYAxisAnchor bottomAnchor() const;
    LayoutYAxisAnchor centerYAnchor() const;
    LayoutDimension widthAnchor() const;
    LayoutDimension heightAnchor() const;

    // The active constraints installed here: those whose items' nearest
    // common ancestor this view is.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const;

    // Guides belong to one view; removing one deactivates its constraints.
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    void removeLayoutGuide(const LayoutGuide* guide);
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const;

    // The safe area: the bounds less the safe-area insets. The insets are
    // where the window's unsafe margins (the screen's safe-area insets) and
    // the superview's unsafe area overlap the view, plus the additional
    // insets a container sets on its content (a navigation bar puts its
    // content's safe-area top at its own bottom).
    const std::shared_ptr<LayoutGuide>& safeAreaLayoutGuide() const;
    EdgeInsets safeAreaInsets() const;
    EdgeInsets additionalSafeAreaInsets() const;
    void setAdditionalSafeAreaInsets(const EdgeInsets& insets);

    // Called on the superview just before `subview` leaves it.
    virtual void willRemoveSubview(View* subview) { (void)subview; }
    // ==== end of layout constraints ====

protected:
    // For views backed by a special kind of layer.
    View(const cg::Rect& frame, std::shared_ptr<ca::Layer> layer);

private:
    void boundsSizeChanged(cg::Size oldSize);
    void autoresize(cg::Size oldSuperSize, cg::Size newSuperSize);
    void adopt(const std::shared_ptr<View>& view, std::size_t index);
    void layoutSubtree();
    // Animations, tint, content mode: see the block above.
    void notifyTintChange();

    std::shared_ptr<ca::Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    AutoresizingMask autoresizingMask_;
    bool autoresizesSubviews_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool needsLayout_ = true;
    int tag_ = 0;

    // ---- Gesture recognisers ----
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    // ---- end of gesture recognisers ----

    // Animations, tint, content mode: see the block above.
    std::optional<Color> tintColor_;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    // ---- The controller whose root view this is ----
    // Told before and after this view's layoutSubviews; set by the
    // controller's setView.
    friend class ViewController;
    std::weak_ptr<ViewController> viewController_;
    // ---- end of the controller whose root view this is ----

    // Views that draw themselves.
    void queueForDisplay();
    bool needsDisplay_ = false;
    bool queuedForDisplay_ = false;
    bool drewItself_ = false;

    // ==== Layout constraints (defined in ViewLayout.cpp) ====
    friend class LayoutConstraint;
    friend class LayoutEngine;
    friend class LayoutGuide;
    ViewLayout& layoutState() const;
    View* rootView();
    // Marks the constraints of this view's tree for solving at the next layout.
    void setNeedsConstraintLayout();
    // Hooks from the geometry and the tree.
    void layoutGeometryDidChange();
    void layoutWillLeaveSuperview();
    void layoutDidJoinSuperview();
    // Solves the tree's constraints when they changed and sets the frames;
    // returns whether it did.
    bool solveConstraintsIfNeeded();
    bool constraintsNeedSolving();
    mutable std::unique_ptr<ViewLayout> layoutState_;
    // ==== end of layout constraints ====
};

}  // namespace ui
