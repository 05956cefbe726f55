#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Control.h"

namespace ca {
class Layer;
}

namespace ui {

// The platform's slider: a thumb that a finger drags along a track to pick
// a value between a minimum and a maximum.
//
// Metrics (ours, fixed here): the slider is 31 points high unless placed
// otherwise, and has no width of its own; it hugs that height more weakly
// than other views hug theirs, so that pinned between a label and another
// view it takes up the room (its track and thumb stay centred). The track is 4 points high,
// vertically centred, with round ends; the minimum-track colour runs from
// its left end to the thumb's centre and the maximum-track colour from
// there to its right end. The thumb is a white disc 28 points across,
// vertically centred, whose centre runs from 14 to W − 14 as the value runs
// from the minimum to the maximum.
//
// Values are 32-bit. Setting the value clamps it into the range and sends
// nothing. Setting one bound past the other moves the other with it, so
// setting the minimum, the maximum and the value, in that order, always
// ends as asked.
//
// Tracking: a touch is accepted only inside the thumb's frame grown by
// thumbTouchMargin on every side; a touch elsewhere on the track is refused
// (and, as for every control, taken and ignored). A drag keeps the distance
// between the finger and the thumb's centre, and clamps, so that dragging
// past an end gives exactly the minimum or the maximum. Value changed is
// sent at every move that changes the value, and only then.
class Slider : public Control {
public:
    static constexpr double intrinsicHeight = 31;
    static constexpr double trackHeight = 4;
    static constexpr double thumbDiameter = 28;
    static constexpr double thumbTouchMargin = 10;
    // The maximum track's colour unless one is set.
    static constexpr Color defaultMaximumTrackColor() { return Color::white(0.86, 1); }

    Slider();
    explicit Slider(const cg::Rect& frame);
    explicit Slider(const ns::Coder& coder);
    ~Slider() override;

    float value() const { return value_; }
    void setValue(float value);
    float minimumValue() const { return minimumValue_; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return maximumValue_; }
    void setMaximumValue(float maximum);

    // Absent: the tint for the minimum track, defaultMaximumTrackColor for
    // the maximum track.
    std::optional<Color> minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(std::optional<Color> color);
    std::optional<Color> maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(std::optional<Color> color);

    // The thumb's frame in the slider's coordinates for the present value.
    cg::Rect thumbRect() const;

    cg::Size intrinsicContentSize() const override;
    double contentHuggingPriority(LayoutAxis axis) const override;
    void layoutSubviews() override;
    void tintColorDidChange() override;

    bool beginTracking(const Touch& touch, const Event* event) override;
    bool continueTracking(const Touch& touch, const Event* event) override;

private:
    void setupLayers();
    // Places the track halves and the thumb for the value, without animation.
    void updateLayers();
    double thumbCentreX(float value) const;

    float value_ = 0;
    float minimumValue_ = 0;
    float maximumValue_ = 1;
    std::optional<Color> minimumTrackTint_;
    std::optional<Color> maximumTrackTint_;
    std::shared_ptr<ca::Layer> minimumTrackLayer_;
    std::shared_ptr<ca::Layer> maximumTrackLayer_;
    std::shared_ptr<ca::Layer> thumbLayer_;
    // From the finger to the thumb's centre, along the track, while dragging.
    double fingerOffset_ = 0;
};

}  // namespace ui
