#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace quillmoren {

// A before/after demonstration: the retouched portrait beneath, the original
// above it left of a divider, a 2-point line in the accent colour along the
// divider and the knob centred on it. The divider sweeps from the left edge
// to the right edge and back, 3 seconds each way, for ever. A finger stops
// the sweep and holds the divider where it is, within the view, with no
// animation; lifting or cancelling the touch, like every layout pass, starts
// the sweep again from the left edge.
class AnimationView : public ui::View {
public:
    static constexpr double sweepDuration = 3;
    static constexpr double lineWidth = 2;
    // The key of the sweep on each of the three layers it moves.
    static constexpr const char* sweepKey = "sweep";

    explicit AnimationView(const cg::Rect& frame = cg::Rect::zero());

    // Fill the bounds with aspect fill, clipped.
    const std::shared_ptr<ca::Layer> originalLayer;
    const std::shared_ptr<ca::Layer> blurLayer;
    // Masks originalLayer: its right edge is the divider.
    const std::shared_ptr<ca::Layer> maskLayer;
    const std::shared_ptr<ca::Layer> lineLayer;
    const std::shared_ptr<ca::Layer> sliderLayer;

    void layoutSubviews() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override;

private:
    // Places the divider at x (held within the bounds), with no animation
    // and no sweep.
    void placeDivider(double x);
    void followTouch(const ui::TouchSet& touches);
    void startSweep();
};

}  // namespace quillmoren
