#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises two or more fingers moving apart or together. It begins once
// their spread (the mean distance from their centroid) has changed by
// beginSpread points since the second finger came down; `scale` is the
// spread over that first spread. A finger joining or lifting is a change
// that keeps the scale where it is; the gesture ends when fewer than two
// fingers are left.
//
// The window also drives it without fingers, for a touchpad pinch or Ctrl +
// wheel (Window::handleZoomStep): the gesture then stands at one location
// and each step multiplies the scale.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double beginSpread = 3;

    double scale() const { return scale_; }
    void setScale(double scale);

    cg::Point location(const View* view) const override;

    // The zoom steps of the window: begin (false when the recogniser is busy
    // or may not begin), multiply, end.
    bool beginPointerZoom(cg::Point locationInWindow);
    void zoomBy(double factor);
    void endPointerZoom();
    bool isZoomingByPointer() const { return pointerZoom_; }

protected:
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    void reset() override;
    bool takesNewTouches() const override;

private:
    double spread() const;
    // Measures the scale from the present fingers on, keeping its value.
    void rebase();

    double scale_ = 1;
    double baseScale_ = 1;  // the scale when the present fingers' first spread was taken
    double firstSpread_ = 0;
    bool pointerZoom_ = false;
    cg::Point pointerLocation_;  // window coordinates
};

}  // namespace ui
