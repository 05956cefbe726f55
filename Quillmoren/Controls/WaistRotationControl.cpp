/*
 * Builds the rotating waist overlay with a vertical centre line. At each curve pass it draws the
 * two inward side arcs and the tinted area between them, using a strip half a thumb wide.
 */
#include "Quillmoren/Controls/WaistRotationControl.h"

#include "Quillmoren/Controls/OutlineCurves.h"

namespace quillmoren {

WaistRotationControl::WaistRotationControl(const cg::Rect& frame)
    : RotatingOutlineControl(frame, defaultContentSize, minimumSize),
      verticalLineLayer(std::make_shared<ca::Layer>()) {
    setupLayers(verticalLineLayer, CentreLine::vertical, strip, this);
}

void WaistRotationControl::drawCurves(double width, double height) {
    const SideCurves curves = inwardSideCurves(strip, height);
    leftCurvLayer->setPath(curves.left);
    rigthCurvLayer->setPath(curves.right);
    highlightLayer->setPath(areaBetweenInwardCurves(width, height, strip));
}

}  // namespace quillmoren
