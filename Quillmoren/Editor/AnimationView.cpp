/*
 * Runs the before/after demo with two stacked picture layers. The upper one is masked by a layer
 * whose right edge is the divider, and a line layer and a knob layer share the divider's x. Layout
 * sizes the layers without animation and restarts the sweep, which animates position.x of the
 * mask, line and knob together. Touches remove that animation and set the three positions
 * directly, and ending a touch starts the sweep over.
 */
#include "Quillmoren/Editor/AnimationView.h"

#include <algorithm>

#include "platform/ca/Transaction.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Image.h"
#include "platform/ui/Touch.h"

namespace quillmoren {

namespace {

std::shared_ptr<ca::Layer> pictureLayer(const char* name) {
    auto layer = std::make_shared<ca::Layer>();
    // A missing asset leaves the layer without contents rather than failing.
    if (const auto image = ui::AssetCatalog::image(name)) layer->setContents(image->cgImage());
    layer->setContentsGravity(ca::ContentsGravity::resizeAspectFill);
    layer->setMasksToBounds(true);
    return layer;
}

}  // namespace

AnimationView::AnimationView(const cg::Rect& frame)
    : ui::View(frame),
      originalLayer(pictureLayer("main-portrait-original")),
      blurLayer(pictureLayer("main-portrait-filtered")),
      maskLayer(std::make_shared<ca::Layer>()),
      lineLayer(std::make_shared<ca::Layer>()),
      sliderLayer(std::make_shared<ca::Layer>()) {
    // Only the mask's alpha counts, so this opaque colour shows the original wherever the mask
    // covers it.
    maskLayer->setBackgroundColor(cg::Color{1, 0, 0, 1});
    // Anchored at its top right corner, the mask's position is the divider.
    maskLayer->setAnchorPoint({1, 0});
    originalLayer->setMask(maskLayer);
    if (const auto colour = ui::AssetCatalog::color("app_acColor")) lineLayer->setBackgroundColor(*colour);
    if (const auto knob = ui::AssetCatalog::image("main-knob")) {
        sliderLayer->setContents(knob->cgImage());
        // The knob takes its picture's own size; without the asset its bounds are not set here.
        sliderLayer->setBounds({{0, 0}, knob->size()});
    }
    layer()->addSublayer(blurLayer);
    layer()->addSublayer(originalLayer);
    layer()->addSublayer(lineLayer);
    layer()->addSublayer(sliderLayer);
}

void AnimationView::layoutSubviews() {
    // A zeroed origin makes the sublayers fill the view even when its bounds origin is offset.
    const cg::Rect b(0, 0, bounds().width(), bounds().height());
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    blurLayer->setFrame(b);
    originalLayer->setFrame(b);
    // The mask gets the full size, and its position decides how far it overlaps the picture: at x
    // 0 it lies wholly to the left and the original is hidden.
    maskLayer->setBounds(b);
    lineLayer->setBounds({0, 0, lineWidth, b.height()});
    ca::Transaction::commit();
    startSweep();
}

void AnimationView::placeDivider(double x) {
    const cg::Size size = bounds().size;
    // std::clamp needs lo ≤ hi, so a negative width is raised to 0. In a 300-point view, x 350
    // becomes 300 and x −20 becomes 0.
    x = std::clamp(x, 0.0, std::max(size.width, 0.0));
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    // The sweep is removed first so that its presentation values no longer override the positions
    // set below.
    for (const auto& layer : {maskLayer, lineLayer, sliderLayer}) layer->removeAnimation(sweepKey);
    maskLayer->setPosition({x, 0});
    lineLayer->setPosition({x, size.height / 2});
    sliderLayer->setPosition({x, size.height / 2});
    ca::Transaction::commit();
}

void AnimationView::startSweep() {
    // This puts the model positions at the left edge, where the sweep begins, and keeps the y
    // values the line and knob need.
    placeDivider(0);
    ca::BasicAnimation sweep;
    sweep.keyPath = "position.x";
    // Only x is animated, so the line and knob keep the vertical centre that placeDivider gave
    // them.
    sweep.fromValue = 0;
    sweep.toValue = bounds().width();
    sweep.duration = sweepDuration;
    sweep.autoreverses = true;
    sweep.repeatCount = ca::BasicAnimation::repeatForever;
    for (const auto& layer : {maskLayer, lineLayer, sliderLayer}) layer->addAnimation(sweep, sweepKey);
}

void AnimationView::followTouch(const ui::TouchSet& touches) {
    // Only the first touch counts; subtracting minX matches the zero-origin frames set in layout.
    if (!touches.empty()) placeDivider(touches.front()->location(this).x - bounds().minX());
}

void AnimationView::touchesBegan(const ui::TouchSet& touches, const ui::Event*) { followTouch(touches); }
void AnimationView::touchesMoved(const ui::TouchSet& touches, const ui::Event*) { followTouch(touches); }
void AnimationView::touchesEnded(const ui::TouchSet&, const ui::Event*) { startSweep(); }
void AnimationView::touchesCancelled(const ui::TouchSet&, const ui::Event*) { startSweep(); }

}  // namespace quillmoren
