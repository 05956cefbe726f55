#pragma once

#include <memory>

#include "Quillmoren/Controls/LimitControl.h"

namespace quillmoren {

// What the move, shrink and grow brushes share: a ring of the brush radius
// that shows under the finger while it is down, and every touch on the
// canvas taken, with no clamping to the limit rectangle.
class BrushControl : public LimitControl {
public:
    static constexpr double defaultRadius = 40.0;

    cg::Point position{0.5, 0.5};
    double radius = defaultRadius;
    // The ring's colour while it is shown.
    ui::Color borderColor = ui::Color::white(1, 0.5);
    // The ring.
    std::shared_ptr<ca::Layer> highlightLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;

    // Back to the centre at the default radius.
    void reset() override;
    // Places the ring from position and radius.
    void updateHighlightLayer();

    // The stroke under way is dropped: its touch is cancelled, editing did
    // end is sent as for any cancel, and strokeWasDropped() tells the targets
    // to keep nothing of it.
    void letGo() override;
    // Whether the stroke that ended last was dropped. A touch cancelled any
    // other way (the window lost its input) ends the stroke as a lift does.
    bool strokeWasDropped() const { return strokeDropped_; }

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;

protected:
    explicit BrushControl(const cg::Rect& frame);

    // What a stroke starts besides showing the ring where the finger came
    // down (`location`, in the control), before editing did begin is sent.
    virtual void strokeDidBegin(cg::Point location) = 0;
    // What a stroke stops besides hiding the ring, before editing did end is sent.
    virtual void strokeDidEnd() {}
    // Hides the ring at once.
    void hideRing();

private:
    void setupLayers();
    void trackingDidEnd() final;

    bool strokeDropped_ = false;
};

}  // namespace quillmoren
