// The layout-constraint members of ui::View, and the state behind them.
#include "platform/ui/Layout/ViewLayout.h"

#include <algorithm>

#include "platform/ca/Transaction.h"
#include "platform/ui/Layout/LayoutConstraint.h"
#include "platform/ui/Layout/LayoutGuide.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

ViewLayout::ViewLayout(View& view) : item(std::make_shared<LayoutItem>(&view, nullptr)) {}

ViewLayout::~ViewLayout() {
    item->view_ = nullptr;
    for (const auto& constraint : constraints) constraint->installedOn_ = nullptr;
    for (const auto& guide : guides) guide->item_->view_ = nullptr;
    if (safeAreaGuide) safeAreaGuide->item_->view_ = nullptr;
}

namespace {

bool namesItemIn(const LayoutConstraint& constraint, const View& subtree) {
    const auto inside = [&](const std::shared_ptr<LayoutItem>& item) {
        return item && item->view() && item->view()->isDescendant(&subtree);
    };
    return inside(constraint.firstItem()) || inside(constraint.secondItem());
}

bool subtreeHasConstraints(const View& view) {
    if (!view.constraints().empty()) return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& s) { return subtreeHasConstraints(*s); });
}

}  // namespace

// ==== Layout constraints ====

ViewLayout& View::layoutState() const {
    if (!layoutState_) layoutState_ = std::make_unique<ViewLayout>(const_cast<View&>(*this));
    return *layoutState_;
}

View* View::rootView() {
    View* root = this;
    while (root->superview_) root = root->superview_;
    return root;
}

void View::setNeedsConstraintLayout() {
    auto& state = rootView()->layoutState();
    if (!state.engine) state.engine = std::make_unique<LayoutEngine>();
    state.engine->setNeedsUpdate();
    // The commit of the current transaction lays out the windows.
    ca::Transaction::noteChange();
}

bool View::translatesAutoresizingMaskIntoConstraints() const {
    return !layoutState_ || layoutState_->translatesAutoresizingMask;
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    if (translates == translatesAutoresizingMaskIntoConstraints()) return;
    layoutState().translatesAutoresizingMask = translates;
    setNeedsConstraintLayout();
}

LayoutXAxisAnchor View::leadingAnchor() const { return {layoutState().item, LayoutAttribute::leading}; }
LayoutXAxisAnchor View::trailingAnchor() const { return {layoutState().item, LayoutAttribute::trailing}; }
LayoutXAxisAnchor View::centerXAnchor() const { return {layoutState().item, LayoutAttribute::centerX}; }
LayoutYAxisAnchor View::topAnchor() const { return {layoutState().item, LayoutAttribute::top}; }
LayoutYAxisAnchor View::bottomAnchor() const { return {layoutState().item, LayoutAttribute::bottom}; }
LayoutYAxisAnchor View::centerYAnchor() const { return {layoutState().item, LayoutAttribute::centerY}; }
LayoutDimension View::widthAnchor() const { return {layoutState().item, LayoutAttribute::width}; }
LayoutDimension View::heightAnchor() const { return {layoutState().item, LayoutAttribute::height}; }

const std::vector<std::shared_ptr<LayoutConstraint>>& View::constraints() const {
    static const std::vector<std::shared_ptr<LayoutConstraint>> none;
    return layoutState_ ? layoutState_->constraints : none;
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    if (!guide || guide->isSafeArea_ || guide->owningView() == this) return;
    if (View* previous = guide->owningView()) previous->removeLayoutGuide(guide.get());
    guide->item_->view_ = this;
    layoutState().guides.push_back(guide);
}

void View::removeLayoutGuide(const LayoutGuide* guide) {
    if (!layoutState_ || !guide) return;
    auto& guides = layoutState_->guides;
    const auto it = std::find_if(guides.begin(), guides.end(), [guide](auto& g) { return g.get() == guide; });
    if (it == guides.end()) return;
    const auto keep = *it;
    // Its constraints are installed here or above.
    for (View* v = this; v; v = v->superview_) {
        const auto installed = v->constraints();
        for (const auto& c : installed)
            if (c->firstItem() == keep->item_ || c->secondItem() == keep->item_) c->setActive(false);
    }
    guides.erase(it);
    keep->item_->view_ = nullptr;
}

const std::vector<std::shared_ptr<LayoutGuide>>& View::layoutGuides() const {
    static const std::vector<std::shared_ptr<LayoutGuide>> none;
    return layoutState_ ? layoutState_->guides : none;
}

const std::shared_ptr<LayoutGuide>& View::safeAreaLayoutGuide() const {
    auto& state = layoutState();
    if (!state.safeAreaGuide) {
        state.safeAreaGuide = std::make_shared<LayoutGuide>();
        state.safeAreaGuide->isSafeArea_ = true;
        state.safeAreaGuide->item_->view_ = const_cast<View*>(this);
    }
    return state.safeAreaGuide;
}

EdgeInsets View::safeAreaInsets() const {
    const cg::Rect b = bounds().standardized();
    EdgeInsets insets;
    if (superview_) {
        // Where the superview's unsafe area overlaps this view.
        const cg::Rect parentSafe = superview_->safeAreaInsets().inset(superview_->bounds());
        const cg::Rect safe = convertFrom(parentSafe, superview_).standardized();
        const auto overlap = [](double amount, double length) { return std::clamp(amount, 0.0, length); };
        insets.top = overlap(safe.minY() - b.minY(), b.height());
        insets.left = overlap(safe.minX() - b.minX(), b.width());
        insets.bottom = overlap(b.maxY() - safe.maxY(), b.height());
        insets.right = overlap(b.maxX() - safe.maxX(), b.width());
    } else if (dynamic_cast<const Window*>(this)) {
        // The window's unsafe margins: the screen's.
        const EdgeInsets screen = Screen::main().safeAreaInsets();
        insets = {std::clamp(screen.top, 0.0, b.height()), std::clamp(screen.left, 0.0, b.width()),
                  std::clamp(screen.bottom, 0.0, b.height()), std::clamp(screen.right, 0.0, b.width())};
    }
    if (layoutState_) {
        const EdgeInsets& more = layoutState_->additionalSafeAreaInsets;
        insets.top += more.top;
        insets.left += more.left;
        insets.bottom += more.bottom;
        insets.right += more.right;
    }
    return insets;
}

EdgeInsets View::additionalSafeAreaInsets() const {
    return layoutState_ ? layoutState_->additionalSafeAreaInsets : EdgeInsets{};
}

void View::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
    if (insets == additionalSafeAreaInsets()) return;
    layoutState().additionalSafeAreaInsets = insets;
    setNeedsConstraintLayout();
}

void View::layoutGeometryDidChange() {
    if (layoutState_ && layoutState_->frameReadByEngine) setNeedsConstraintLayout();
}

void View::layoutWillLeaveSuperview() {
    View* parent = superview_;
    parent->willRemoveSubview(this);
    // The constraints that tie this subtree to views outside it are
    // installed on its ancestors; those inside it stay.
    for (View* ancestor = parent; ancestor; ancestor = ancestor->superview_) {
        const auto installed = ancestor->constraints();
        for (const auto& c : installed)
            if (namesItemIn(*c, *this)) c->setActive(false);
    }
    View* oldRoot = parent->rootView();
    if (oldRoot->layoutState_ && oldRoot->layoutState_->engine) oldRoot->setNeedsConstraintLayout();
    // This view becomes the root of its own tree.
    if (subtreeHasConstraints(*this)) {
        auto& state = layoutState();
        state.engine = std::make_unique<LayoutEngine>();
        state.engine->setNeedsUpdate();
    }
}

void View::layoutDidJoinSuperview() {
    const bool hadEngine = layoutState_ && layoutState_->engine;
    if (hadEngine) layoutState_->engine.reset();  // the new root's engine takes over
    View* root = rootView();
    const bool rootHasEngine = root->layoutState_ && root->layoutState_->engine;
    if (hadEngine || rootHasEngine || subtreeHasConstraints(*this)) setNeedsConstraintLayout();
}

bool View::constraintsNeedSolving() {
    const View* root = rootView();
    return root->layoutState_ && root->layoutState_->engine && root->layoutState_->engine->needsUpdate();
}

bool View::solveConstraintsIfNeeded() {
    if (!constraintsNeedSolving()) return false;
    View* root = rootView();
    const auto keep = root->weak_from_this().lock();
    root->layoutState_->engine->update(*root);
    return true;
}

// ==== end of layout constraints ====

}  // namespace ui
