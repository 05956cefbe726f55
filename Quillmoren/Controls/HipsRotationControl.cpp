#include "Quillmoren/Controls/HipsRotationControl.h"

namespace quillmoren {

HipsRotationControl::HipsRotationControl(const cg::Rect& frame)
    : RotatingOutlineControl(frame, defaultContentSize, minimumSize),
      horizontalLineLayer(std::make_shared<ca::Layer>()) {
    setupLayers(horizontalLineLayer, {});
}

void HipsRotationControl::placeOutline(double width, double height) {
    const double strip = thumbSize;
    horizontalLineLayer->setPosition({width / 2, height / 2});
    horizontalLineLayer->setBounds({0, 0, width / 100 * 66, 1.5});
    leftCurvLayer->setFrame({0, 0, strip, height});
    rigthCurvLayer->setFrame({width - strip, 0, strip, height});

    // Arcs starting a strip inside the box's sides and bulging outward to
    // 1.5 points from them at mid-height.
    cg::Path left;
    left.move({strip, 1.5});
    left.addQuadCurve({strip, height - 1.5}, {-strip + 3, height / 2});
    leftCurvLayer->setPath(left);
    cg::Path right;
    right.move({0, 1.5});
    right.addQuadCurve({0, height - 1.5}, {strip + strip - 3, height / 2});
    rigthCurvLayer->setPath(right);
    cg::Path between;
    between.move({strip, 0});
    between.addQuadCurve({strip, height}, {-strip + 3, height / 2});
    between.addLine({width - strip, height});
    between.addQuadCurve({width - strip, 0}, {width + strip - 3, height / 2});
    between.addLine({strip, 0});
    highlightLayer->setPath(between);
}

}  // namespace quillmoren
