/*
 * Gives a rotating outline the hips look: a horizontal centre line, side arcs drawn in strips one
 * thumb wide, and the area between the arcs as the highlight, all redrawn for each box size.
 */
#include "Quillmoren/Controls/HipsRotationControl.h"

#include "Quillmoren/Controls/OutlineCurves.h"

namespace quillmoren {

HipsRotationControl::HipsRotationControl(const cg::Rect& frame)
    : RotatingOutlineControl(frame, defaultContentSize, minimumSize),
      horizontalLineLayer(std::make_shared<ca::Layer>()) {
    setupLayers(horizontalLineLayer, CentreLine::horizontal, strip, nullptr);
}

void HipsRotationControl::drawCurves(double width, double height) {
    const SideCurves curves = outwardSideCurves(strip, height);
    leftCurvLayer->setPath(curves.left);
    rigthCurvLayer->setPath(curves.right);
    highlightLayer->setPath(areaBetweenOutwardCurves(width, height, strip));
}

}  // namespace quillmoren
