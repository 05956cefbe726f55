/*
 * Implements the layer. Animatable properties go through change(): the model value updates at
 * once, and animationForChange decides whether the shown value moves there over time. Flags,
 * contents, mask and tree edits only record a change through Transaction::noteChange. Parents own
 * children through shared pointers; each child keeps a raw back pointer, and adopt and
 * removeFromSuperlayer keep both sides in step. Geometry maps a layer into its superlayer, chains
 * those maps to the root and inverts them for conversions, keeping finite input finite.
 * presentation() copies the properties without the tree and settles them at the current clock
 * time; explicit keyed animations then override some model values.
 */
#include "platform/ca/Layer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/ca/AnimationScope.h"
#include "platform/ca/Renderer.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/FatalError.h"

namespace ca {
namespace {

// Only NaN is rejected: infinite coordinates pass these checks.
bool isNaN(cg::Point p) { return std::isnan(p.x) || std::isnan(p.y); }
bool isNaN(const cg::Rect& r) { return isNaN(r.origin) || std::isnan(r.size.width) || std::isnan(r.size.height); }
bool isNaN(const cg::AffineTransform& t) {
    return std::isnan(t.a) || std::isnan(t.b) || std::isnan(t.c) || std::isnan(t.d) || std::isnan(t.tx) ||
           std::isnan(t.ty);
}

template <class T>
void requireNumber(const T& value, const char* what) {
    // Stops the program; `what` only names the property in the message.
    if (isNaN(value)) ns::fatalError(std::string("Layer ") + what + " is not a number");
}

}  // namespace

// Example: bounds 100×50 and contents 20×20 give sx 5 and sy 2.5; resizeAspect takes 2.5, a 50×50
// rectangle centred at (50, 25), so origin (25, 0); resizeAspectFill takes 5, 100×100 at (0, -25).
cg::Rect placeContents(ContentsGravity gravity, const cg::Rect& bounds, cg::Size contentsSize) {
    const cg::Rect b = bounds.standardized();
    // A zero, negative or NaN contents size fails the `> 0` tests and falls back to filling the
    // bounds, so the divisions below never divide by such a size.
    if (gravity == ContentsGravity::resize || !(contentsSize.width > 0) || !(contentsSize.height > 0)) return b;
    const double sx = b.size.width / contentsSize.width, sy = b.size.height / contentsSize.height;
    const double s = gravity == ContentsGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
    const cg::Size size{contentsSize.width * s, contentsSize.height * s};
    return {{b.midX() - size.width / 2, b.midY() - size.height / 2}, size};
}

// Recording the commit count at creation lets animationForChange hold back implicit animation
// until that transaction has committed.
Layer::Layer() : madeInCommit_(Transaction::commitCount()) { changed(); }

// The base is built fresh, so the copy has its own weak self. Superlayer, sublayers and mask are
// left empty, which keeps a presentation copy detached. Explicit animations are copied so that the
// copy can apply them.
Layer::Layer(const Layer& other)
    : std::enable_shared_from_this<Layer>(),
      bounds_(other.bounds_),
      position_(other.position_),
      anchorPoint_(other.anchorPoint_),
      transform_(other.transform_),
      opacity_(other.opacity_),
      backgroundColor_(other.backgroundColor_),
      borderColor_(other.borderColor_),
      borderWidth_(other.borderWidth_),
      cornerRadius_(other.cornerRadius_),
      contents_(other.contents_),
      contentsGravity_(other.contentsGravity_),
      contentsScale_(other.contentsScale_),
      hidden_(other.hidden_),
      masksToBounds_(other.masksToBounds_),
      backsView_(other.backsView_),
      explicitAnimations_(other.explicitAnimations_),
      madeInCommit_(other.madeInCommit_) {}

Layer::~Layer() {
    // A sublayer held elsewhere may outlive this layer; clearing its back pointer keeps it from
    // pointing at freed memory.
    for (auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
}

void Layer::changed() { Transaction::noteChange(); }

std::optional<AnimationTiming> Layer::animationForChange() const {
    // A standalone layer animates only after its first commit and while
    // actions are enabled; a view's layer only inside an animation scope and
    // once in a tree (a view made inside a scope takes its first frame as is).
    const bool standaloneMayAnimate = !backsView_ && !Transaction::disableActions() &&
                                      Transaction::commitCount() > madeInCommit_;
    if (const AnimationScope* scope = AnimationScope::current()) {
        if ((backsView_ && superlayer_) || standaloneMayAnimate) return scope->timingNow();
        return std::nullopt;
    }
    // Outside a scope, a duration of 0 (or NaN) means no animation. The timing built below has
    // group 0, so change() joins no group.
    if (!standaloneMayAnimate || !(Transaction::animationDuration() > 0)) return std::nullopt;
    return AnimationTiming{ns::Clock::now(), Transaction::animationDuration(), TimingCurve::linear, 0};
}

void Layer::joinCurrentGroup(std::function<bool()> stillOurs) const {
    if (const AnimationScope* scope = AnimationScope::current()) {
        // The group gets a weak pointer, so it never keeps the layer alive. `stillOurs` lets it
        // tell whether the property still runs this group's animation.
        scope->group()->add(weak_from_this(), std::move(stillOurs));
    }
}

// Geometry

void Layer::setBounds(const cg::Rect& bounds) {
    requireNumber(bounds, "bounds");
    // The old size is read before change() overwrites the model, so boundsDidChange fires only
    // when the size differs; a change of origin alone never calls it.
    const cg::Size old = bounds_.model.size;
    change(bounds_, bounds);
    if (old != bounds.size) boundsDidChange();
}

void Layer::setPosition(cg::Point position) {
    requireNumber(position, "position");
    change(position_, position);
}

void Layer::setAnchorPoint(cg::Point anchorPoint) {
    requireNumber(anchorPoint, "anchor point");
    change(anchorPoint_, anchorPoint);
}

void Layer::setAffineTransform(const cg::AffineTransform& transform) {
    requireNumber(transform, "transform");
    change(transform_, transform);
}

cg::AffineTransform Layer::transformToSuperlayer() const {
    const cg::Rect b = bounds_.model;
    const cg::Point a = anchorPoint_.model;
    const cg::Point p = position_.model;
    // The anchor in bounds coordinates. Example: bounds (0, 0, 100, 50) with anchor (0.5, 0.5)
    // gives (50, 25).
    const double ax = b.origin.x + a.x * b.size.width, ay = b.origin.y + a.y * b.size.height;
    // The anchor is moved to the origin, then the transform is applied, then the result is moved
    // to position. With position (200, 100) and an identity transform, bounds point (0, 0) lands
    // at (150, 75).
    return cg::AffineTransform::makeTranslation(-ax, -ay)
        .concatenating(transform_.model)
        .concatenating(cg::AffineTransform::makeTranslation(p.x, p.y));
}

cg::Rect Layer::frame() const { return cg::apply(transformToSuperlayer(), bounds_.model); }

void Layer::setFrame(const cg::Rect& frame) {
    requireNumber(frame, "frame");
    const cg::Rect f = frame.standardized();
    const cg::Point a = anchorPoint_.model;
    // The position is the frame's point at the anchor fraction. Example: frame (10, 20, 100, 50)
    // with anchor (0.5, 0.5) gives position (60, 45); the bounds keep their origin and take size
    // 100×50.
    setPosition({f.origin.x + a.x * f.size.width, f.origin.y + a.y * f.size.height});
    setBounds(cg::Rect(bounds_.model.origin, f.size));
}

void Layer::setContentsScale(double scale) {
    // A change is recorded even when the scale is unchanged; the hook runs only on a real change.
    // The scale is not animated.
    changed();
    if (scale == contentsScale_) return;
    contentsScale_ = scale;
    contentsScaleDidChange();
}

// Tree

bool Layer::isAncestorOrSelf(const Layer* layer) const {
    // Walks up the back pointers; adopt uses this to refuse a move that would create a cycle.
    for (const Layer* l = this; l; l = l->superlayer_)
        if (l == layer) return true;
    return false;
}

void Layer::adopt(const std::shared_ptr<Layer>& layer, std::size_t index) {
    if (!layer) return;
    if (isAncestorOrSelf(layer.get())) ns::fatalError("A layer cannot become a sublayer of itself or of its sublayers");
    changed();
    const std::shared_ptr<Layer> keep = layer;  // removeFromSuperlayer may drop the last other owner
    // Moving within the same parent: erasing first shifts the later slots down by one. Example: in
    // [A, B, C], moving A to index 3 gives at 0 and index 2, so the result is [B, C, A].
    if (keep->superlayer_ == this) {
        const auto it = std::find(sublayers_.begin(), sublayers_.end(), keep);
        const auto at = static_cast<std::size_t>(it - sublayers_.begin());
        sublayers_.erase(it);
        if (at < index) --index;
    } else {
        keep->removeFromSuperlayer();
    }
    // An index past the end appends, which is how addSublayer places a layer on top.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = this;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    adopt(layer, sublayers_.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) { adopt(layer, index); }

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    // An unknown sibling yields index size(), so the layer is appended. If the layer already sits
    // above the sibling in the same parent, adopt's index adjustment still lands it just below.
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    adopt(layer, static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    // With the sibling at i, the layer goes to i + 1; an unknown sibling appends.
    adopt(layer, it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    // A layer with no parent records no change.
    if (!parent) return;
    changed();
    // Cleared before the erase, because the erase may drop the last owner of this layer.
    superlayer_ = nullptr;
    auto& siblings = parent->sublayers_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& l) { return l.get() == this; });
    if (it != siblings.end()) siblings.erase(it);  // may destroy this layer: touch nothing after
}

// Look

void Layer::setHidden(bool hidden) {
    // Flags, contents and the mask are not animated; a change is recorded even when the value is
    // the same.
    changed();
    hidden_ = hidden;
}

void Layer::setOpacity(double opacity) { change(opacity_, opacity); }
void Layer::setBackgroundColor(std::optional<cg::Color> color) { change(backgroundColor_, color); }
void Layer::setBorderColor(std::optional<cg::Color> color) { change(borderColor_, color); }
void Layer::setBorderWidth(double width) { change(borderWidth_, width); }
void Layer::setCornerRadius(double radius) { change(cornerRadius_, radius); }

void Layer::setContents(std::shared_ptr<const cg::Image> image) {
    changed();
    contents_ = std::move(image);
}

void Layer::setContentsGravity(ContentsGravity gravity) {
    changed();
    contentsGravity_ = gravity;
}

void Layer::setMasksToBounds(bool masks) {
    changed();
    masksToBounds_ = masks;
}

// ---- Masks and drawing into bitmap contexts ----

void Layer::setMask(std::shared_ptr<Layer> mask) {
    // The mask is held here only: it gets no superlayer and is not part of sublayers_.
    changed();
    mask_ = std::move(mask);
}

void Layer::render(cg::BitmapContext& context) const { Renderer::render(context, *this); }

// ---- end of masks and drawing into bitmap contexts ----

// Conversion

cg::AffineTransform Layer::transformToRoot() const {
    cg::AffineTransform t;
    // Stops at the root, whose own transform is not included, so the result lands in the root's
    // space. Each step appends the parent's map after the child's.
    for (const Layer* l = this; l->superlayer_; l = l->superlayer_) t = t.concatenating(l->transformToSuperlayer());
    return t;
}

namespace {

// Where a point lands in a layer that has no place for it (one scaled to
// nothing on some axis): the farthest finite point, outside any bounds.
constexpr cg::Point nowhere{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};

bool finite(cg::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// `t` applied to a finite point, keeping it finite: where doubles overflow,
// worked out again in extended precision (where no product of two doubles
// does) and clamped to the finite range. A point that is not finite converts
// as it comes.
cg::Point applyFinitely(const cg::AffineTransform& t, cg::Point p) {
    const cg::Point q = cg::apply(t, p);
    // The fast path: the result is already finite, or the input was not finite, which converts as
    // it comes.
    if (finite(q) || !finite(p)) return q;
    using Wide = long double;
    const Wide x = static_cast<Wide>(t.a) * p.x + static_cast<Wide>(t.c) * p.y + static_cast<Wide>(t.tx);
    const Wide y = static_cast<Wide>(t.b) * p.x + static_cast<Wide>(t.d) * p.y + static_cast<Wide>(t.ty);
    if (std::isnan(x) || std::isnan(y)) return nowhere;  // a transform that is itself not finite
    constexpr Wide most = std::numeric_limits<double>::max();
    return {static_cast<double>(std::clamp(x, -most, most)), static_cast<double>(std::clamp(y, -most, most))};
}

// The bounding box of a finite rectangle's corners carried finitely by `t`.
cg::Rect applyFinitely(const cg::AffineTransform& t, const cg::Rect& r) {
    // Null or non-finite rectangles take the plain conversion unchanged.
    if (r.isNull() || !finite(r.origin) || !std::isfinite(r.size.width) || !std::isfinite(r.size.height))
        return cg::apply(t, r);
    const cg::Point corners[4] = {
        applyFinitely(t, {r.minX(), r.minY()}), applyFinitely(t, {r.maxX(), r.minY()}),
        applyFinitely(t, {r.minX(), r.maxY()}), applyFinitely(t, {r.maxX(), r.maxY()})};
    // A rotation or shear can send any corner to an extreme, so the box is built from all four
    // corners.
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const cg::Point& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    constexpr double most = std::numeric_limits<double>::max();
    // Corners at -max and +max would give an infinite width, so the extent is clamped.
    return cg::Rect(x0, y0, std::min(x1 - x0, most), std::min(y1 - y0, most));
}

// The inverse of `t`; absent where it has none with finite values (a layer
// scaled to nothing on some axis, or by more than a double holds).
std::optional<cg::AffineTransform> inverse(const cg::AffineTransform& t) {
    const double determinant = t.a * t.d - t.b * t.c;
    // A zero-scaled axis gives a determinant of 0. A determinant that overflows counts as having
    // no inverse.
    if (determinant == 0 || !std::isfinite(determinant)) return std::nullopt;
    const cg::AffineTransform i = t.inverted();
    // A tiny but nonzero determinant can still give entries that overflow, so each entry is
    // checked.
    for (double v : {i.a, i.b, i.c, i.d, i.tx, i.ty})
        if (!std::isfinite(v)) return std::nullopt;
    return i;
}

}  // namespace

// Conversion into this layer goes through the inverse of its transform to the
// root; where that has no inverse, the layer has no room for the point.
cg::Point Layer::convertFrom(cg::Point point, const Layer* layer) const {
    const auto fromRoot = inverse(transformToRoot());
    // When this layer cannot be reached, a finite point goes nowhere; a non-finite one passes
    // through.
    if (!fromRoot) return finite(point) ? nowhere : point;
    if (!layer) return applyFinitely(*fromRoot, point);
    // The source is mapped up to the root, then down from the root into this layer.
    return applyFinitely(layer->transformToRoot().concatenating(*fromRoot), point);
}

cg::Point Layer::convertTo(cg::Point point, const Layer* layer) const {
    if (!layer) return applyFinitely(transformToRoot(), point);
    // Roles are swapped, so the inverse taken is the target's.
    return layer->convertFrom(point, this);
}

cg::Rect Layer::convertFrom(const cg::Rect& rect, const Layer* layer) const {
    const auto fromRoot = inverse(transformToRoot());
    // A null rectangle stays null; any other becomes an empty rectangle at the farthest finite
    // point.
    if (!fromRoot) return rect.isNull() ? rect : cg::Rect(nowhere, {0, 0});
    if (!layer) return applyFinitely(*fromRoot, rect);
    return applyFinitely(layer->transformToRoot().concatenating(*fromRoot), rect);
}

cg::Rect Layer::convertTo(const cg::Rect& rect, const Layer* layer) const {
    if (!layer) return applyFinitely(transformToRoot(), rect);
    return layer->convertFrom(rect, this);
}

bool Layer::contains(cg::Point point) const { return bounds_.model.contains(point); }

// Animations

std::shared_ptr<Layer> Layer::makeCopy() const { return std::shared_ptr<Layer>(new Layer(*this)); }

std::shared_ptr<Layer> Layer::presentation() const {
    // makeCopy is virtual, so a subclass copy keeps its own properties.
    auto copy = makeCopy();
    copy->settleAnimations(ns::Clock::now());
    return copy;
}

void Layer::settleAnimations(ns::TimeInterval now) {
    bounds_.settle(now);
    position_.settle(now);
    anchorPoint_.settle(now);
    transform_.settle(now);
    opacity_.settle(now);
    backgroundColor_.settle(now);
    borderColor_.settle(now);
    borderWidth_.settle(now);
    cornerRadius_.settle(now);
    // Runs after the implicit settling, so an explicit animation wins over an implicit one on the
    // same value.
    applyExplicitAnimations(now);
}

bool Layer::hasRunningAnimations(ns::TimeInterval now) const {
    return bounds_.isRunning(now) || position_.isRunning(now) || anchorPoint_.isRunning(now) ||
           transform_.isRunning(now) || opacity_.isRunning(now) || backgroundColor_.isRunning(now) ||
           borderColor_.isRunning(now) || borderWidth_.isRunning(now) || cornerRadius_.isRunning(now) ||
           explicitAnimationRuns(now);
}

bool Layer::hasRunningAnimations() const { return hasRunningAnimations(ns::Clock::now()); }

void Layer::removeAnimations() {
    // Resetting the runs leaves the model values as they are, so the shown values jump to them.
    bounds_.run.reset();
    position_.run.reset();
    anchorPoint_.run.reset();
    transform_.run.reset();
    opacity_.run.reset();
    backgroundColor_.run.reset();
    borderColor_.run.reset();
    borderWidth_.run.reset();
    cornerRadius_.run.reset();
    explicitAnimations_.clear();
}

void Layer::removeAllAnimations() {
    // Unlike removeAnimations, which presentation copies do not need to report, this records a
    // change.
    changed();
    removeAnimations();
}

}  // namespace ca

namespace ca {

// ---- Explicit animations ----

void Layer::addAnimation(const BasicAnimation& animation, const std::string& key) {
    changed();
    // Removing first keeps keys unique; the animation's elapsed time counts from now.
    removeAnimation(key);
    explicitAnimations_.push_back({key, animation, ns::Clock::now()});
}

void Layer::removeAnimation(const std::string& key) {
    changed();
    std::erase_if(explicitAnimations_, [&](const KeyedAnimation& a) { return a.key == key; });
}

const BasicAnimation* Layer::animation(const std::string& key) const {
    // The pointer refers into the vector, so adding or removing an animation can invalidate it.
    for (const auto& a : explicitAnimations_)
        if (a.key == key) return &a.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& a : explicitAnimations_) keys.push_back(a.key);
    return keys;
}

bool Layer::explicitAnimationRuns(ns::TimeInterval now) const {
    for (const auto& a : explicitAnimations_)
        if (a.animation.valueAt(now - a.begin)) return true;
    return false;
}

// On a presentation copy: the animated values replace the model values.
void Layer::applyExplicitAnimations(ns::TimeInterval now) {
    // Only the three key paths below are applied; other paths are ignored. When two entries target
    // one path, the later one wins.
    for (const auto& a : explicitAnimations_) {
        const auto value = a.animation.valueAt(now - a.begin);
        if (!value) continue;
        const std::string& path = a.animation.keyPath;
        if (path == "position.x") {
            // Only the x coordinate changes; y keeps its settled value.
            position_.model.x = *value;
        } else if (path == "position.y") {
            position_.model.y = *value;
        } else if (path == "opacity") {
            opacity_.model = *value;
        }
    }
}

// ---- end of explicit animations ----

}  // namespace ca
