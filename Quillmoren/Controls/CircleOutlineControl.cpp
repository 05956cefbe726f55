#include "Quillmoren/Controls/CircleOutlineControl.h"

namespace quillmoren {

template <class ContentLayer>
CircleOutlineControl<ContentLayer>::CircleOutlineControl(const cg::Rect& frame)
    : LimitControl(frame),
      contentLayer(std::make_shared<ContentLayer>()),
      thumbLayer(std::make_shared<ca::Layer>()) {
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    setRoundKnob(*thumbLayer, thumbSpace);
    layer()->addSublayer(contentLayer);
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    radius = defaultRadius;
    updateLayerFrames();
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::updateLayerFrames() {
    withoutAnimation([&] {
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, 2 * radius, 2 * radius});
        placeInsideSquare();
    });
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

template <class ContentLayer>
bool CircleOutlineControl<ContentLayer>::pointInside(cg::Point point, const ui::Event*) const {
    return contentLayer->frame().contains(point);
}

template <class ContentLayer>
bool CircleOutlineControl<ContentLayer>::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    if (!initialFrame.contains(location)) return false;
    if (thumbLayer->contains(thumbLayer->convertFrom(location, layer().get())))
        draggingThumb = true;
    else
        draggingForm = true;
    setHeld(true);
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

template <class ContentLayer>
bool CircleOutlineControl<ContentLayer>::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point t = locationInCanvas(touch);
    if (draggingThumb) {
        if (auto resized = radiusForThumbDrag(contentLayer->frame(), t, thumbSpace, limitRect())) {
            radius = *resized;
            updateLayerFrames();
        }
    } else if (draggingForm) {
        const cg::Rect moved = initialFrame.offsetBy(t.x - initialLocation.x, t.y - initialLocation.y);
        position = positionInsideLimit(moved);
        updateLayerFrames();
    }
    sendActions(ui::ControlEvents::valueChanged | ui::ControlEvents::touchDragInside);
    return true;
}

template <class ContentLayer>
void CircleOutlineControl<ContentLayer>::trackingDidEnd() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    draggingThumb = false;
    draggingForm = false;
    setHeld(false);
}

template class CircleOutlineControl<ca::Layer>;
template class CircleOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
