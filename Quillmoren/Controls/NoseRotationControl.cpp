#include "Quillmoren/Controls/NoseRotationControl.h"

namespace quillmoren {

namespace {

// A side line of the nose in a 157-point-high design strip: straight down at
// x1, then flaring to x2 on the bottom edge; stretched to the strip's height.
cg::Path noseSidePath(double height, double x1, double x2) {
    cg::Path path;
    path.move({x1, 1.5});
    path.addCurve({x1, 80}, {x1, 1.5}, {x1, 36});
    path.addCurve({x2, 157}, {x1, 124}, {x2, 157});
    return path.copy(cg::AffineTransform::makeScale(1, height / 157));
}

}  // namespace

NoseRotationControl::NoseRotationControl(const cg::Rect& frame)
    : RotatingOutlineControl(frame, defaultContentSize, minimumSize),
      verticalLineLayer(std::make_shared<ca::Layer>()) {
    setupLayers(verticalLineLayer, CentreLine::vertical, thumbSize / 2, this);
}

// The highlight gets no path: there is no area between the lines to fill.
void NoseRotationControl::drawCurves(double, double height) {
    leftCurvLayer->setPath(noseSidePath(height, 15, -14.50001));
    rigthCurvLayer->setPath(noseSidePath(height, 1.5, 31.00001));
}

}  // namespace quillmoren
