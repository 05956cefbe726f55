#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ca/BasicAnimation.h"
#include "platform/ca/ImplicitAnimation.h"
#include "platform/cg/Color.h"
#include "platform/cg/Geometry.h"

namespace cg {
class BitmapContext;
class Image;
}

namespace ca {

// Where the contents image goes in the bounds: stretched over them
// (resize), as large as fits with its aspect ratio kept and centred
// (resizeAspect), or covering them with its aspect ratio kept and centred,
// clipped to the bounds (resizeAspectFill).
enum class ContentsGravity { resize, resizeAspect, resizeAspectFill };
// Where contents of `contentsSize` (any unit: only the ratio counts) go in
// `bounds` under `gravity`; for resizeAspectFill the rectangle may reach past
// the bounds.
cg::Rect placeContents(ContentsGravity gravity, const cg::Rect& bounds, cg::Size contentsSize);

// A rectangle of content in a tree of layers: its own coordinate space
// (bounds), its place in the superlayer (position, anchor point, an affine
// transform about the anchor), its look (background, border, corner radius,
// opacity, an image as contents) and its sublayers, drawn in order above it.
//
// Changes take effect in the model at once. On a standalone layer (one that
// backs no view) a change outside a transaction with disabled actions also
// starts the implicit animation: the presentation value moves from where it
// stood to the new value over the transaction's animation duration (0.25 s),
// on ns::Clock. Inside an AnimationScope, changes of every layer, view-backing
// ones included, animate as the scope says instead. Layers are owned by their
// superlayer; make them with std::make_shared.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer& operator=(const Layer&) = delete;

    // Geometry. A position, bounds or transform that is not a number stops
    // the program: it is always a bug of the caller.
    cg::Rect bounds() const { return bounds_.model; }
    void setBounds(const cg::Rect& bounds);
    cg::Point position() const { return position_.model; }
    void setPosition(cg::Point position);
    // The point of the bounds, as fractions of its size, that sits at
    // `position` and that the transform turns about. (0.5, 0.5) unless set.
    cg::Point anchorPoint() const { return anchorPoint_.model; }
    void setAnchorPoint(cg::Point anchorPoint);
    cg::AffineTransform affineTransform() const { return transform_.model; }
    void setAffineTransform(const cg::AffineTransform& transform);
    // The bounding box of the transformed bounds in the superlayer's space.
    cg::Rect frame() const;
    // Sets the bounds size and the position so that the untransformed layer
    // covers `frame`; with a transform set, the transform then applies around
    // the anchor as usual.
    void setFrame(const cg::Rect& frame);
    // Pixels per point of the layer's backing (1 unless set).
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);

    // The tree. Adding a layer that has a superlayer moves it.
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void removeFromSuperlayer();

    // Look.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double opacity() const { return opacity_.model; }
    void setOpacity(double opacity);
    // Absent draws nothing (the default).
    std::optional<cg::Color> backgroundColor() const { return backgroundColor_.model; }
    void setBackgroundColor(std::optional<cg::Color> color);
    // Opaque black unless set; drawn only where the border width is above 0.
    std::optional<cg::Color> borderColor() const { return borderColor_.model; }
    void setBorderColor(std::optional<cg::Color> color);
    double borderWidth() const { return borderWidth_.model; }
    void setBorderWidth(double width);
    // Rounds the background and the border, and the clip of masksToBounds.
    double cornerRadius() const { return cornerRadius_.model; }
    void setCornerRadius(double radius);
    // An image placed in the bounds by the contents gravity, above the
    // background.
    const std::shared_ptr<const cg::Image>& contents() const { return contents_; }
    void setContents(std::shared_ptr<const cg::Image> image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);
    // Clips the contents and the sublayers to the (rounded) bounds. Without
    // it sublayers draw wherever they lie.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);

    // Point and rectangle conversion through every transform between this
    // layer and `layer`; a null `layer` means the root of this layer's tree.
    // A finite point or rectangle stays finite: a result beyond the range of
    // a double is clamped to it, and into a layer whose transforms cannot be
    // undone (scaled to nothing on some axis) a point converts to the
    // farthest finite point (the largest double on both axes), outside any
    // bounds, so the layer takes no touch; a rectangle to an empty one there.
    cg::Point convertFrom(cg::Point point, const Layer* layer) const;
    cg::Point convertTo(cg::Point point, const Layer* layer) const;
    cg::Rect convertFrom(const cg::Rect& rect, const Layer* layer) const;
    cg::Rect convertTo(const cg::Rect& rect, const Layer* layer) const;
    // Whether the bounds contain `point` (in this layer's space): min edges
    // in, max edges out.
    bool contains(cg::Point point) const;

    // The map from this layer's space into its superlayer's (model values).
    cg::AffineTransform transformToSuperlayer() const;

    // Animations. presentation() is a detached copy (no tree) holding the
    // values shown at this moment.
    std::shared_ptr<Layer> presentation() const;
    bool hasRunningAnimations() const;
    void removeAllAnimations();

    // ---- Explicit animations ----
    // Starts `animation` now, replacing the one of the same key. The model
    // values stay as they are; presentation() shows the animated value.
    void addAnimation(const BasicAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    // The animation added under `key` (over or not, until removed); null
    // when there is none.
    const BasicAnimation* animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // ---- end of explicit animations ----

    // ---- Masks and drawing into bitmap contexts ----
    // A layer whose alpha decides how much of this layer (with its
    // sublayers) shows; its colours do not count. It lies in this layer's
    // space and belongs to no superlayer. Absent unless set.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);
    // Draws this layer's tree into `context` with the model values (running
    // animations aside): the layer in its own space at the context's origin,
    // the context taken to run y down (flip it first), contents upright.
    // Hidden layers are skipped and masks honoured.
    void render(cg::BitmapContext& context) const;
    // ---- end of masks and drawing into bitmap contexts ----

    // Set by the view that this layer backs: such layers never animate
    // implicitly.
    bool backsView() const { return backsView_; }
    void setBacksView(bool backs) { backsView_ = backs; }

protected:
    // Copies the properties, not the tree: for presentation copies.
    Layer(const Layer& other);
    virtual std::shared_ptr<Layer> makeCopy() const;
    // Replaces every model value by the value shown at `now`.
    virtual void settleAnimations(ns::TimeInterval now);
    virtual bool hasRunningAnimations(ns::TimeInterval now) const;
    virtual void removeAnimations();

    // Called after the size of the bounds or the contents scale changes, so
    // that a layer with a backing store can follow.
    virtual void boundsDidChange() {}
    virtual void contentsScaleDidChange() {}

    // For subclasses' animatable properties: how a change made now
    // animates (absent: not at all), and the common setter.
    std::optional<AnimationTiming> animationForChange() const;
    template <class T>
    void change(Animatable<T>& property, T value) {
        changed();
        if (identical(property.model, value)) return;
        const std::optional<AnimationTiming> timing = animationForChange();
        property.set(std::move(value), timing, ns::Clock::now());
        if (timing && timing->group != 0 && timing->duration > 0) {
            joinCurrentGroup([&property, group = timing->group] { return property.group() == group; });
        }
    }
    template <class T>
    static bool identical(const T& a, const T& b) { return a == b; }
    static bool identical(const cg::Rect& a, const cg::Rect& b) { return a.origin == b.origin && a.size == b.size; }
    // Records a change that is not animated (the tree, flags, contents).
    static void changed();

private:
    // Records a property animation started by the open AnimationScope.
    void joinCurrentGroup(std::function<bool()> stillOurs) const;
    bool isAncestorOrSelf(const Layer* layer) const;
    void adopt(const std::shared_ptr<Layer>& layer, std::size_t index);
    cg::AffineTransform transformToRoot() const;

    Animatable<cg::Rect> bounds_;
    Animatable<cg::Point> position_;
    Animatable<cg::Point> anchorPoint_{cg::Point{0.5, 0.5}};
    Animatable<cg::AffineTransform> transform_;
    Animatable<double> opacity_{1.0};
    Animatable<std::optional<cg::Color>> backgroundColor_;
    Animatable<std::optional<cg::Color>> borderColor_{std::optional<cg::Color>(cg::Color::black())};
    Animatable<double> borderWidth_{0.0};
    Animatable<double> cornerRadius_{0.0};
    std::shared_ptr<const cg::Image> contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::resize;
    double contentsScale_ = 1.0;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    bool backsView_ = false;
    std::shared_ptr<Layer> mask_;

    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    // ---- Explicit animations ----
    struct KeyedAnimation {
        std::string key;
        BasicAnimation animation;
        ns::TimeInterval begin = 0;
    };
    std::vector<KeyedAnimation> explicitAnimations_;
    void applyExplicitAnimations(ns::TimeInterval now);
    bool explicitAnimationRuns(ns::TimeInterval now) const;
    // ---- end of explicit animations ----

    // The commit count when the layer was made: it animates only after the
    // transaction it was made in has committed.
    std::uint64_t madeInCommit_ = 0;
};

}  // namespace ca
