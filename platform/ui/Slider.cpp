/*
 * Draws a horizontal slider from three layers, two tracks split at the thumb's centre and a round
 * thumb, all placed by updateLayers, which every setter and layout call. The value stays within
 * [minimumValue, maximumValue], and the range setters keep the minimum no greater than the
 * maximum. Tracking through Control's beginTracking and continueTracking starts only on a touch
 * near the thumb and maps the finger's x back to a value, sending valueChanged on each change.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/ca/Layer.h"
#include "platform/ca/Transaction.h"
#include "platform/ui/Touch.h"

namespace ui {

Slider::Slider() : Slider(cg::Rect::zero()) {}

Slider::Slider(const cg::Rect& frame) : Control(frame) {
    setupLayers();
}

Slider::Slider(const ns::Coder& coder) : Control(coder) {
    setupLayers();
}

Slider::~Slider() = default;

// Called by both the frame and the coder constructors; the layers are added in this order, so the
// thumb draws above both tracks.
void Slider::setupLayers() {
    minimumTrackLayer_ = std::make_shared<ca::Layer>();
    maximumTrackLayer_ = std::make_shared<ca::Layer>();
    thumbLayer_ = std::make_shared<ca::Layer>();
    for (const auto& track : {minimumTrackLayer_, maximumTrackLayer_})
        track->setCornerRadius(trackHeight / 2);
    thumbLayer_->setBackgroundColor(Color::white());
    thumbLayer_->setCornerRadius(thumbDiameter / 2);
    // A hairline keeps the white thumb visible on a white track or background.
    thumbLayer_->setBorderColor(Color::white(0, 0.12));
    thumbLayer_->setBorderWidth(0.5);
    layer()->addSublayer(minimumTrackLayer_);
    layer()->addSublayer(maximumTrackLayer_);
    layer()->addSublayer(thumbLayer_);
    updateLayers();
}

// Values and range

void Slider::setValue(float value) {
    // std::clamp needs the minimum at or below the maximum, which both range setters keep.
    value_ = std::clamp(value, minimumValue_, maximumValue_);
    updateLayers();
}

void Slider::setMinimumValue(float minimum) {
    minimumValue_ = minimum;
    // Raising the minimum past the maximum pulls the maximum along: range 0 to 1 given a minimum
    // of 5 becomes 5 to 5, and the value is re-clamped to 5.
    maximumValue_ = std::max(maximumValue_, minimum);
    setValue(value_);
}

void Slider::setMaximumValue(float maximum) {
    maximumValue_ = maximum;
    minimumValue_ = std::min(minimumValue_, maximum);
    setValue(value_);
}

void Slider::setMinimumTrackTintColor(std::optional<Color> color) {
    minimumTrackTint_ = color;
    updateLayers();
}

void Slider::setMaximumTrackTintColor(std::optional<Color> color) {
    maximumTrackTint_ = color;
    updateLayers();
}

void Slider::tintColorDidChange() {
    updateLayers();
}

// Geometry

cg::Size Slider::intrinsicContentSize() const {
    return {noIntrinsicMetric, intrinsicHeight};
}

double Slider::contentHuggingPriority(LayoutAxis axis) const {
    return axis == LayoutAxis::vertical ? defaultHuggingPriority - 1 : defaultHuggingPriority;
}

double Slider::thumbCentreX(float value) const {
    const double range = double(maximumValue_) - double(minimumValue_);
    // Example: range 0 to 10 at value 5 gives t = 0.5, so the centre sits half the travel (width −
    // thumbDiameter) past thumbDiameter / 2. An empty range puts the thumb at the left end; bounds
    // narrower than the thumb give no travel.
    const double t = range > 0 ? (double(value) - double(minimumValue_)) / range : 0.0;
    return thumbDiameter / 2 + std::max(0.0, bounds().width() - thumbDiameter) * t;
}

cg::Rect Slider::thumbRect() const {
    const cg::Rect b = bounds();
    return {b.minX() + thumbCentreX(value_) - thumbDiameter / 2, b.midY() - thumbDiameter / 2, thumbDiameter,
            thumbDiameter};
}

void Slider::layoutSubviews() {
    Control::layoutSubviews();
    updateLayers();
}

void Slider::updateLayers() {
    ca::Transaction::begin();
    // Disables implicit actions so frames and colours jump to their new values instead of
    // animating.
    ca::Transaction::setDisableActions(true);
    const cg::Rect b = bounds();
    const cg::Rect thumb = thumbRect();
    const double trackY = b.midY() - trackHeight / 2;
    // The tracks meet at the thumb's centre; the minimum track falls back to the tint colour, the
    // maximum track to defaultMaximumTrackColor.
    minimumTrackLayer_->setFrame({b.minX(), trackY, thumb.midX() - b.minX(), trackHeight});
    maximumTrackLayer_->setFrame({thumb.midX(), trackY, b.maxX() - thumb.midX(), trackHeight});
    minimumTrackLayer_->setBackgroundColor(minimumTrackTint_.value_or(tintColor()));
    maximumTrackLayer_->setBackgroundColor(maximumTrackTint_.value_or(defaultMaximumTrackColor()));
    thumbLayer_->setFrame(thumb);
    ca::Transaction::commit();
}

// Tracking

bool Slider::beginTracking(const Touch& touch, const Event*) {
    const cg::Point location = touch.location(this);
    const cg::Rect thumb = thumbRect();
    // The touch must land within the thumb grown by thumbTouchMargin on each side; elsewhere
    // tracking does not start.
    if (!thumb.insetBy(-thumbTouchMargin, -thumbTouchMargin).contains(location)) return false;
    // Remembers how far off-centre the thumb was grabbed, so it does not jump under the finger.
    fingerOffset_ = thumb.midX() - location.x;
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event* event) {
    const cg::Rect b = bounds();
    const double travel = b.width() - thumbDiameter;
    const double centre = touch.location(this).x + fingerOffset_ - b.minX();
    // Inverts thumbCentreX: a centre at thumbDiameter / 2 is t 0, one travel further is t 1.
    const double t = travel > 0 ? (centre - thumbDiameter / 2) / travel : 0.0;
    float value = minimumValue_;
    // The ends are set exactly, so float rounding cannot leave the value just short of the
    // maximum; t at or below zero, or no travel, gives the minimum.
    if (t >= 1) {
        value = maximumValue_;
    } else if (t > 0) {
        value = std::clamp(float(double(minimumValue_) + t * (double(maximumValue_) - double(minimumValue_))),
                           minimumValue_, maximumValue_);
    }
    // valueChanged is sent only for a real change, after the layers have moved.
    if (value != value_) {
        value_ = value;
        updateLayers();
        sendActions(ControlEvents::valueChanged, event);
    }
    return true;
}

}  // namespace ui
