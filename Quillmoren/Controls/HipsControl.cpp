/*
 * Builds the hips outline inside a resizable box: a horizontal middle line with a dot, two outward
 * side arcs, a highlight area between the arcs, and a corner knob registered as the resize thumb.
 * placeOutline lays all of these out again from the box's width and height each time the box
 * changes.
 */
#include "Quillmoren/Controls/HipsControl.h"

#include "Quillmoren/Controls/OutlineCurves.h"

namespace quillmoren {

HipsControl::HipsControl(const cg::Rect& frame)
    : ResizableOutlineControl(frame, defaultContentSize),
      horizontalLineLayer(std::make_shared<ca::Layer>()),
      middleThumbLayer(std::make_shared<ca::Layer>()),
      rotateThumbLayer(std::make_shared<ca::Layer>()),
      leftCurvLayer(std::make_shared<ca::ShapeLayer>()),
      rigthCurvLayer(std::make_shared<ca::ShapeLayer>()) {
    addThumb({rotateThumbLayer.get(), &draggingThumb, std::nullopt});
    setLeastSize(minimumDistanceWidth, minimumDistanceHeight);
    setHighlight(*this);

    contentLayer->addSublayer(highlightLayer);
    horizontalLineLayer->setBackgroundColor(lineColor);
    horizontalLineLayer->setCornerRadius(1.5);
    contentLayer->addSublayer(horizontalLineLayer);
    middleThumbLayer->setBackgroundColor(thumbColor);
    middleThumbLayer->setCornerRadius(thumbSpace / 2);
    contentLayer->addSublayer(middleThumbLayer);
    for (const auto& curve : {leftCurvLayer, rigthCurvLayer}) {
        setSideLineStroke(*curve, lineColor);
        contentLayer->addSublayer(curve);
    }
    setKnobImage(*rotateThumbLayer, "quillmoren-diagonal-knob");
    layer()->addSublayer(rotateThumbLayer);
}

void HipsControl::reload() {
    pullInsideLimit();
}

bool HipsControl::pointInside(cg::Point point, const ui::Event* event) const {
    return rotateThumbLayer->frame().contains(point) || ResizableOutlineControl::pointInside(point, event);
}

void HipsControl::placeOutline(double width, double height) {
    const double t = thumbSpace;
    highlightLayer->setFrame(contentLayer->bounds());
    // This is a 3-point line centred vertically and running between the two curve strips. At 186 ×
    // 100 with t = 24 it spans x 24 to 162 at y 48.5.
    horizontalLineLayer->setFrame({t, (height - 3) / 2, width - 2 * t, 3});
    middleThumbLayer->setFrame({(width - t) / 2, (height - t) / 2, t, t});
    leftCurvLayer->setFrame({0, 0, t, height});
    rigthCurvLayer->setFrame({width - t, 0, t, height});

    const SideCurves curves = outwardSideCurves(t, height);
    leftCurvLayer->setPath(curves.left);
    rigthCurvLayer->setPath(curves.right);
    highlightLayer->setPath(areaBetweenOutwardCurves(width, height, t));

    const cg::Rect frame = contentLayer->frame();
    // The knob lives in the control's own layer, so it is placed from the box's frame rather than
    // its bounds. Its centre sits on the bottom edge, t in from the right.
    rotateThumbLayer->setPosition({frame.maxX() - t, frame.maxY()});
    rotateThumbLayer->setBounds({0, 0, t, t});
    curveOffset = (-t + 3) / bounds().width();
}

}  // namespace quillmoren
