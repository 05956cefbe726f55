#include "Quillmoren/Controls/WaistRotationControl.h"

#include <algorithm>

namespace quillmoren {

WaistRotationControl::WaistRotationControl(const cg::Rect& frame)
    : RotatingOutlineControl(frame, defaultContentSize, minimumSize),
      verticalLineLayer(std::make_shared<ca::Layer>()),
      topThumbLayer(std::make_shared<ca::Layer>()),
      bottomThumbLayer(std::make_shared<ca::Layer>()),
      leftThumbLayer(std::make_shared<ca::Layer>()),
      rightThumbLayer(std::make_shared<ca::Layer>()) {
    setKnobImage(*topThumbLayer, "quillmoren-top-knob");
    setKnobImage(*bottomThumbLayer, "quillmoren-bottom-knob");
    setKnobImage(*leftThumbLayer, "quillmoren-left-knob");
    setKnobImage(*rightThumbLayer, "quillmoren-right-knob");
    setupLayers(verticalLineLayer, {topThumbLayer, bottomThumbLayer, leftThumbLayer, rightThumbLayer});
}

void WaistRotationControl::placeOutline(double width, double height) {
    const double strip = thumbSize / 2;
    verticalLineLayer->setPosition({width / 2, height / 2});
    verticalLineLayer->setBounds({0, 0, 1.5, height});
    leftCurvLayer->setFrame({0, 0, strip, height});
    rigthCurvLayer->setFrame({width - strip, 0, strip, height});
    placeEdgeThumbs(*topThumbLayer, *bottomThumbLayer, *leftThumbLayer, *rightThumbLayer, {width, height},
                    thumbSize);
    // Arcs along the box's sides that bulge one strip width inward at mid-height.
    cg::Path left;
    left.move({0, 1.5});
    left.addQuadCurve({0, height - 1.5}, {2 * strip, height / 2});
    leftCurvLayer->setPath(left);
    cg::Path right;
    right.move({strip, 1.5});
    right.addQuadCurve({strip, height - 1.5}, {-strip, height / 2});
    rigthCurvLayer->setPath(right);
    cg::Path between;
    between.move({0, 0});
    between.addQuadCurve({0, height}, {2 * strip, height / 2});
    between.addLine({width, height});
    between.addQuadCurve({width, 0}, {width - 2 * strip, height / 2});
    between.addLine({0, 0});
    highlightLayer->setPath(between);
}

std::optional<cg::Point> WaistRotationControl::grabEdgeThumb(cg::Point location) {
    const auto edge =
        edgeThumbAt(location, *topThumbLayer, *bottomThumbLayer, *leftThumbLayer, *rightThumbLayer);
    if (!edge) return std::nullopt;
    const double w = contentSize.width;
    const double h = contentSize.height;
    switch (*edge) {
        case Edge::top:
            draggingTop = true;
            return cg::Point{0, -h / 2};
        case Edge::bottom:
            draggingBottom = true;
            return cg::Point{0, h / 2};
        case Edge::left:
            draggingLeft = true;
            return cg::Point{-w / 2, 0};
        case Edge::right:
            draggingRight = true;
            return cg::Point{w / 2, 0};
    }
    return std::nullopt;
}

bool WaistRotationControl::resizeHeldEdge(double distance) {
    if (draggingTop || draggingBottom)
        contentSize.height = std::max(2 * distance, minimumSize);
    else if (draggingLeft || draggingRight)
        contentSize.width = std::max(2 * distance, minimumSize);
    else
        return false;
    return true;
}

void WaistRotationControl::releaseEdgeThumb() {
    draggingTop = draggingBottom = draggingLeft = draggingRight = false;
}

}  // namespace quillmoren
