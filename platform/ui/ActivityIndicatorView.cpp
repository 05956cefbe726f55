/*
 * Builds the spinner from stroked shape layers under one spokes layer, each with a fixed opacity.
 * It animates by rotating the whole spokes layer in whole steps instead of restyling spokes. A
 * display link started by startAnimating calls tick, which maps elapsed clock time to a step, and
 * showStep rotates only when the step changes. All layer changes go through withoutAnimation. The
 * link is invalidated on stop and in the destructor.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "platform/ca/DisplayLink.h"
#include "platform/ca/ShapeLayer.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/SharedSelf.h"

namespace ui {
namespace {

// Spoke geometry of the medium style, in points from the centre.
constexpr double innerRadius = 4.5;
constexpr double outerRadius = 9.0;
constexpr double spokeWidth = 2.0;

// The leading spoke is opaque; those behind it fade to a quarter.
double spokeOpacity(int behindLeader) {
    // behindLeader 0 gives 1.0 and 7 gives 0.25. For example, 4 gives 1 − 0.75 × 4 / 7 ≈ 0.571.
    return 1.0 - 0.75 * behindLeader / (ActivityIndicatorView::spokeCount - 1);
}

// Changes the spokes without the implicit animations of standalone layers.
template <class Change>
void withoutAnimation(Change change) {
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    change();
    ca::Transaction::commit();
}

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(cg::Rect{{0, 0}, {mediumSide, mediumSide}}), style_(style), spokesLayer_(std::make_shared<ca::Layer>()) {
    withoutAnimation([&] {
        // The bounds are centred on the origin, so spoke paths drawn about (0, 0) sit about the
        // layer's position.
        spokesLayer_->setBounds({{-mediumSide / 2, -mediumSide / 2}, {mediumSide, mediumSide}});
        for (int i = 0; i < spokeCount; ++i) {
            auto spoke = std::make_shared<ca::ShapeLayer>();
            // Subtracting a quarter turn puts spoke 0 at angle −π/2; spoke 2 lands at angle 0,
            // along +x.
            const double angle = 2 * std::numbers::pi * i / spokeCount - std::numbers::pi / 2;
            cg::Path path;
            path.move({innerRadius * std::cos(angle), innerRadius * std::sin(angle)});
            path.addLine({outerRadius * std::cos(angle), outerRadius * std::sin(angle)});
            spoke->setPath(path);
            spoke->setFillColor(std::nullopt);
            spoke->setStrokeColor(color_);
            spoke->setLineWidth(spokeWidth);
            spoke->setLineCap(ca::LineCap::round);
            // Spoke 0 leads (at the top); the others follow clockwise ahead of it.
            spoke->setOpacity(spokeOpacity((spokeCount - i) % spokeCount));
            spokesLayer_->addSublayer(spoke);
            spokes_.push_back(std::move(spoke));
        }
    });
    layer()->addSublayer(spokesLayer_);
    // Places the spokes layer at the centre of the initial bounds.
    layoutSubviews();
    // Starts hidden, which matches hidesWhenStopped_ being true while not animating.
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    // Invalidating keeps the link from calling tick on a destroyed view.
    if (link_) link_->invalidate();
}

void ActivityIndicatorView::setColor(Color color) {
    color_ = color;
    withoutAnimation([&] {
        for (const auto& spoke : spokes_) spoke->setStrokeColor(color);
    });
}

void ActivityIndicatorView::startAnimating() {
    // A start while running returns early, keeping startTime_ and the link.
    if (link_) return;
    startTime_ = ns::Clock::now();
    // After stopping at, say, step 3, this turns the spokes back to step 0. If step_ is already 0,
    // nothing changes.
    showStep(0);
    link_ = ca::DisplayLink::make(ns::sharedSelf(this),
                                  &ActivityIndicatorView::tick);
    link_->add();
    if (hidesWhenStopped_) setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    if (!link_) return;
    link_->invalidate();
    link_.reset();
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Only a stopped spinner changes visibility here; a running one stays as it is.
    if (!isAnimating()) setHidden(hides);
}

void ActivityIndicatorView::tick() {
    const double turns = (ns::Clock::now() - startTime_) / period;
    // With period 1, 0.37 s gives floor(2.96) = 2. The small epsilon keeps an exact boundary such
    // as 0.375 s (3.0) from flooring to 2 through rounding error.
    showStep(static_cast<int>(std::floor(turns * spokeCount + 1e-9)) % spokeCount);
}

void ActivityIndicatorView::showStep(int step) {
    // An unchanged step skips the layer transaction.
    if (step == step_) return;
    step_ = step;
    withoutAnimation([&] {
        spokesLayer_->setAffineTransform(cg::AffineTransform::makeRotation(2 * std::numbers::pi * step / spokeCount));
    });
}

void ActivityIndicatorView::layoutSubviews() {
    // The spokes stay 20 points across, about the centre, whatever the size.
    const cg::Rect b = bounds();
    withoutAnimation([&] {
        // Only the position follows the bounds, so the spokes keep their size at the centre.
        spokesLayer_->setPosition({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
    });
}

}  // namespace ui
