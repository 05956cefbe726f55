/*
 * Draws and drives a two-way slider whose track, fill, centre tick and thumb are layers under the
 * control's own layer. layoutSubviews sizes the track and the tick, and updateLayerFrames places
 * the thumb and the fill for the current value inside a transaction with actions disabled. A drag
 * can start only on the thumb's enlarged frame. Each move maps the finger's x to a value, snaps it
 * to the middle of the range inside a small band, redraws and reports the change. Coming back into
 * that band plays a light impact, and the end or cancel of a touch clears the band flag.
 * checkRange runs before both redraw and drag, so the division by the range never sees a range of
 * zero or less.
 */
#include "Quillmoren/Editor/DoubleSlider.h"

#include <algorithm>
#include <cmath>

#include "platform/ca/Layer.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/FatalError.h"
#include "platform/ui/ArchiveGeometry.h"
#include "platform/ui/FeedbackGenerator.h"
#include "platform/ui/Touch.h"

namespace quillmoren {

// Delegates to the frame constructor, so a slider built without a frame gets the same four layers.
DoubleSlider::DoubleSlider() : DoubleSlider(cg::Rect::zero()) {}

DoubleSlider::DoubleSlider(const cg::Rect& frame)
    : ui::Control(frame),
      trackLayer(std::make_shared<ca::Layer>()),
      targetLayer(std::make_shared<ca::Layer>()),
      thumbLayer(std::make_shared<ca::Layer>()),
      decorateLayou(std::make_shared<ca::Layer>()) {
    // Colours are applied here once; later changes go through setTrackColor and setTargetColor,
    // and thumbColor is not reapplied.
    setupLayers();
}

DoubleSlider::DoubleSlider(const ns::Coder& coder) : DoubleSlider(ui::decodeRect(coder, "frame")) {}

DoubleSlider::~DoubleSlider() = default;

void DoubleSlider::setupLayers() {
    trackLayer->setBackgroundColor(trackColor_);
    trackLayer->setCornerRadius(cornerRadius);
    targetLayer->setBackgroundColor(targetColor_);
    targetLayer->setCornerRadius(cornerRadius);
    decorateLayou->setBackgroundColor(targetColor_);
    decorateLayou->setCornerRadius(decorateWidth / 2);
    thumbLayer->setBackgroundColor(thumbColor);
    thumbLayer->setCornerRadius(thumbSize / 2);
    // The order of addSublayer sets the z-order: track at the bottom, then the fill, the tick over
    // the fill, and the thumb on top.
    for (const auto& layer : {trackLayer, targetLayer, decorateLayou, thumbLayer})
        this->layer()->addSublayer(layer);
}

void DoubleSlider::setTrackColor(std::optional<ui::Color> color) {
    trackColor_ = color;
    // Optional colours pass straight to the layer, so an empty one clears the track's background.
    trackLayer->setBackgroundColor(color);
}

void DoubleSlider::setTargetColor(std::optional<ui::Color> color) {
    targetColor_ = color;
    targetLayer->setBackgroundColor(color);
    // The tick shares the fill's colour, so both are recoloured together.
    decorateLayou->setBackgroundColor(color);
}

void DoubleSlider::checkRange() const {
    // Written as a negated comparison so a NaN bound also fails the check, since every comparison
    // with NaN is false.
    if (!(maximumValue > minimumValue))
        ns::fatalError("DoubleSlider: the maximum value must exceed the minimum value");
}

void DoubleSlider::layoutSubviews() {
    ui::Control::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    // The track spans the full width, centred vertically; with h = 30 and a height of 6 it starts
    // at y = 12.
    trackLayer->setFrame({0, (h - trackHeight) / 2, w, trackHeight});
    // The tick sits at the exact centre of the bounds; with w = 200 it is 4 wide at x = 98.
    decorateLayou->setFrame(
        {(w - decorateWidth) / 2, (h - decorateHeight) / 2, decorateWidth, decorateHeight});
    updateLayerFrames();
}

void DoubleSlider::updateLayerFrames() {
    checkRange();
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    const double w = bounds().width(), h = bounds().height();
    // Fraction of the range: min 0, max 2, value 1.5 gives t = 0.75; with w = 200 the thumb's
    // centre is at 150 and its frame starts at x = 140.
    const float t = (value - minimumValue) / (maximumValue - minimumValue);
    // The thumb follows the value past the ends; the fill stops at them.
    thumbLayer->setFrame({w * t - thumbSize / 2, (h - thumbSize) / 2, thumbSize, thumbSize});
    const double p = std::clamp(w * t, 0.0, w);
    // The fill runs from the centre to p either way: p = 150 gives x = 100, width 50; value 0.5
    // gives p = 50, x = 50, width 50; value 1 gives width 0.
    targetLayer->setFrame({std::min(w / 2, p), (h - trackHeight) / 2, std::fabs(w / 2 - p), trackHeight});
    ca::Transaction::commit();
}

bool DoubleSlider::pointInside(cg::Point point, const ui::Event*) const {
    // Hit testing uses the thumb's current frame, so the area moves with the value and depends on
    // updateLayerFrames having run.
    return thumbLayer->frame().insetBy(-thumbTouchMargin, -thumbTouchMargin).contains(point);
}

bool DoubleSlider::beginTracking(const ui::Touch& touch, const ui::Event* event) {
    // Returning false refuses the drag, so a touch on bare track neither starts editing nor moves
    // the value.
    if (!pointInside(touch.location(this), event)) return false;
    sendActions(ui::ControlEvents::editingDidBegin, event);
    return true;
}

bool DoubleSlider::continueTracking(const ui::Touch& touch, const ui::Event* event) {
    checkRange();
    const double w = bounds().width();
    // A zero or negative width maps every touch to the minimum instead of dividing by zero;
    // otherwise x is clamped to 0…1.
    const float f = float(w > 0 ? std::clamp(touch.location(this).x / w, 0.0, 1.0) : 0.0);
    const float candidate = minimumValue + (maximumValue - minimumValue) * f;
    const float centre = (minimumValue + maximumValue) * 0.5f;
    // With the default range 0…2 the centre is 1 and the band 0.06: a candidate of 1.05 snaps to
    // 1, one of 1.07 stays.
    const float band = (maximumValue - minimumValue) * magnetRangeThreshold;
    value = std::fabs(candidate - centre) < band ? centre : candidate;
    updateLayerFrames();

    const float distance = std::fabs(value - centre);
    // Distance is taken from the snapped value, so a snap gives 0. The impact plays only on
    // re-entry after a move beyond the band, and a distance exactly equal to the band changes
    // nothing.
    if (distance < band && hasExitedMagneticRange) {
        hasExitedMagneticRange = false;
        ui::ImpactFeedbackGenerator(ui::ImpactFeedbackGenerator::FeedbackStyle::light).impactOccurred();
    } else if (distance > band) {
        hasExitedMagneticRange = true;
    }
    // Sent on every move, even when the snapped value did not change.
    sendActions(ui::ControlEvents::valueChanged, event);
    return true;
}

void DoubleSlider::endTracking(const ui::Touch*, const ui::Event* event) {
    finishDrag(event);
}

void DoubleSlider::cancelTracking(const ui::Event* event) {
    finishDrag(event);
}

// Shared by end and cancel; clearing the flag means a new drag that starts inside the band plays
// no impact until it has left the band once.
void DoubleSlider::finishDrag(const ui::Event* event) {
    sendActions(ui::ControlEvents::editingDidEnd, event);
    hasExitedMagneticRange = false;
}

}  // namespace quillmoren
