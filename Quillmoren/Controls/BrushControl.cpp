/*
 * Runs a brush stroke as a control. A touch anywhere in the bounds starts tracking: the ring moves
 * to the touch, its border is shown, and the subclass's strokeDidBegin runs before editing did
 * begin is sent. When tracking ends, whether by lift or cancel, trackingDidEnd hides the ring,
 * calls strokeDidEnd and sends editing did end. letGo sets the dropped flag before it cancels, so
 * targets can read strokeWasDropped while handling that editing did end.
 */
#include "Quillmoren/Controls/BrushControl.h"

namespace quillmoren {

BrushControl::BrushControl(const cg::Rect& frame)
    : LimitControl(frame), highlightLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void BrushControl::setupLayers() {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    highlightLayer->setBackgroundColor(ui::Color::clear());
    highlightLayer->setBorderWidth(3);
    highlightLayer->setBorderColor(ui::Color::clear());
    layer()->addSublayer(highlightLayer);
}

// position is a fraction of the bounds, so 0.5, 0.5 is the centre whatever the control's size.
void BrushControl::reset() {
    position = {0.5, 0.5};
    radius = defaultRadius;
    updateHighlightLayer();
}

void BrushControl::updateHighlightLayer() {
    withoutAnimation([&] {
        highlightLayer->setPosition(pointOfFraction(position));
        // A square of side 2 × radius with corner radius equal to radius is a circle; the default
        // 40 gives an 80-point ring.
        highlightLayer->setBounds({0, 0, 2 * radius, 2 * radius});
        highlightLayer->setCornerRadius(radius);
    });
}

void BrushControl::layoutSubviews() {
    // The ring is placed again after layout because its point depends on the new bounds.
    LimitControl::layoutSubviews();
    updateHighlightLayer();
}

// The brush takes every touch on the canvas.
bool BrushControl::pointInside(cg::Point point, const ui::Event*) const {
    return bounds().contains(point);
}

bool BrushControl::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = touch.location(this);
    // Cleared at the start of each stroke so a drop from the previous stroke does not carry over.
    strokeDropped_ = false;
    initialLocation = location;
    initialFrame = highlightLayer->frame();
    position = fractionOfBounds(location);
    updateHighlightLayer();
    withoutAnimation([&] { highlightLayer->setBorderColor(borderColor); });
    strokeDidBegin(location);
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

void BrushControl::letGo() {
    // Only a stroke under way in a window is dropped; otherwise the flag stays as the last stroke
    // left it.
    if (!isTracking() || !window()) return;
    strokeDropped_ = true;
    LimitControl::letGo();
}

void BrushControl::trackingDidEnd() {
    initialLocation = {0, 0};
    hideRing();
    strokeDidEnd();
    sendActions(ui::ControlEvents::editingDidEnd);
}

void BrushControl::hideRing() {
    withoutAnimation([&] { highlightLayer->setBorderColor(ui::Color::clear()); });
}

}  // namespace quillmoren
