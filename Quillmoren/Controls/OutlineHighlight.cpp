/*
 * Sets up the tint layer with a clear fill and no stroke. Holding switches the fill on in an
 * unanimated step; letting go clears it with animation.
 */
#include "Quillmoren/Controls/OutlineHighlight.h"

#include "Quillmoren/Controls/ControlLook.h"

namespace quillmoren {

OutlineHighlight::OutlineHighlight()
    : highlightColor(accentHighlightColor()), highlightLayer(std::make_shared<ca::ShapeLayer>()) {
    // While the fill stays clear, the path shows nothing.
    highlightLayer->setFillColor(ui::Color::clear());
    highlightLayer->setLineWidth(3);
    highlightLayer->setLineCap(ca::LineCap::round);
    highlightLayer->setStrokeColor(std::nullopt);
}

void OutlineHighlight::showHighlight() {
    withoutAnimation([&] { highlightLayer->setFillColor(highlightColor); });
}

void OutlineHighlight::fadeHighlight() {
    highlightLayer->setFillColor(std::nullopt);
}

}  // namespace quillmoren
