#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Control.h"

namespace ca {
class Layer;
}
namespace ns {
class Coder;
}

namespace quillmoren {

// A slider for effects that go both ways from a neutral middle: a track, a
// fill from the track's centre to the thumb, a small tick at the centre and
// a round thumb, bottom to top.
//
// `value`, `minimumValue` and `maximumValue` are plain values: whoever sets
// them calls updateLayerFrames to redraw. The maximum must exceed the
// minimum; redrawing or dragging otherwise stops the program.
//
// Only the thumb's frame grown by 10 points on every side takes touches
// (hit testing and the start of a drag); elsewhere touches pass through to
// the views beneath and the value does not jump. A drag sends editing did
// begin, value changed at every move (also when the value stays), and
// editing did end when the finger lifts or the touch is cancelled. Each move
// puts the value where the finger is along the track, clamped to the range,
// except that a value strictly within magnetRangeThreshold of the range
// (around the middle of the range) snaps to the middle; coming back into
// that band after leaving it plays a light impact.
class DoubleSlider : public ui::Control {
public:
    static constexpr double trackHeight = 6;
    static constexpr double cornerRadius = 3;
    static constexpr double thumbSize = 20;
    static constexpr double decorateWidth = 4;
    static constexpr double decorateHeight = 10;
    static constexpr float magnetRangeThreshold = 0.03f;
    // How far beyond the thumb's frame a touch still takes it.
    static constexpr double thumbTouchMargin = 10;

    DoubleSlider();
    explicit DoubleSlider(const cg::Rect& frame);
    // Built as from a frame, with the archive's frame.
    explicit DoubleSlider(const ns::Coder& coder);
    ~DoubleSlider() override;

    float value = 1.0f;
    float minimumValue = 0.0f;
    float maximumValue = 2.0f;

    // Setting them recolours the track, or the fill and the tick, at once.
    std::optional<ui::Color> trackColor() const { return trackColor_; }
    void setTrackColor(std::optional<ui::Color> color);
    std::optional<ui::Color> targetColor() const { return targetColor_; }
    void setTargetColor(std::optional<ui::Color> color);
    // Applied when the layers are set up.
    std::optional<ui::Color> thumbColor = ui::Color::white();

    const std::shared_ptr<ca::Layer> trackLayer;
    const std::shared_ptr<ca::Layer> targetLayer;
    const std::shared_ptr<ca::Layer> thumbLayer;
    // The tick at the centre of the track.
    const std::shared_ptr<ca::Layer> decorateLayou;

    // Not used.
    bool didFirstLayout = false;
    // Whether the thumb has left the detent since the drag began or last came back.
    bool hasExitedMagneticRange = false;

    virtual void setupLayers();
    // Places the thumb and the fill for `value`, without animation.
    virtual void updateLayerFrames();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;
    void endTracking(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTracking(const ui::Event* event) override;

private:
    void checkRange() const;
    void finishDrag(const ui::Event* event);

    std::optional<ui::Color> trackColor_ = ui::Color::darkGray();
    std::optional<ui::Color> targetColor_ = ui::Color::blue();
};

}  // namespace quillmoren
