#include "Quillmoren/Controls/BreastControl.h"

#include <numbers>

namespace quillmoren {

BreastControl::BreastControl(const cg::Rect& frame)
    : CircleOutlineControl(frame),
      borderColor(accentColor()),
      highlightColor(accentHighlightColor()),
      highlightLayer(std::make_shared<ca::Layer>()),
      circleLayer(std::make_shared<ca::Layer>()),
      rotatioLayer(std::make_shared<ca::Layer>()) {
    setupLayers();
}

void BreastControl::setupLayers() {
    highlightLayer->setBackgroundColor(ui::Color::clear());
    contentLayer->addSublayer(highlightLayer);

    circleLayer->setBackgroundColor(ui::Color::clear());
    circleLayer->setBorderWidth(3);
    circleLayer->setBorderColor(borderColor);
    contentLayer->addSublayer(circleLayer);

    rotatioLayer->setAffineTransform(cg::AffineTransform::makeRotation(-std::numbers::pi / 4));
    contentLayer->addSublayer(rotatioLayer);

    // Turned back by the same angle so the knob image shows upright.
    thumbLayer->setAffineTransform(cg::AffineTransform::makeRotation(std::numbers::pi / 4));
    rotatioLayer->addSublayer(thumbLayer);
}

void BreastControl::reload() {
    position = positionInsideLimit(contentLayer->frame()).value_or(position);
    updateLayerFrames();
}

void BreastControl::placeInsideSquare() {
    const double r = radius;
    for (auto* disc : {highlightLayer.get(), circleLayer.get()}) {
        disc->setPosition({r, r});
        disc->setBounds({0, 0, 2 * r, 2 * r});
        disc->setCornerRadius(r);
    }
    const cg::Rect box = contentLayer->bounds();
    rotatioLayer->setPosition({box.width() / 2, box.height() / 2});
    rotatioLayer->setBounds({0, 0, box.width(), box.height()});
    // The bottom of the circle in the turned carrier: on screen, the rim
    // at 45° below the horizontal to the right of the centre.
    const cg::Rect carrier = rotatioLayer->bounds();
    thumbLayer->setPosition({carrier.midX(), carrier.maxY()});
    thumbLayer->setBounds({0, 0, thumbSpace, thumbSpace});
}

// The tint shows and clears at once.
void BreastControl::setHeld(bool held) {
    withoutAnimation([&] { highlightLayer->setBackgroundColor(held ? highlightColor : std::nullopt); });
}

}  // namespace quillmoren
