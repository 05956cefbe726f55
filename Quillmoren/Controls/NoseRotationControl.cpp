#include "Quillmoren/Controls/NoseRotationControl.h"

#include <algorithm>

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

// The nose shows no fill while held: its highlight gets no path.
void NoseRotationControl::placeOutline(double width, double height) {
    const double strip = thumbSize / 2;
    verticalLineLayer->setPosition({width / 2, height / 2});
    verticalLineLayer->setBounds({0, 0, 1.5, height});
    leftCurvLayer->setFrame({0, 0, strip, height});
    rigthCurvLayer->setFrame({width - strip, 0, strip, height});
    placeEdgeThumbs(*topThumbLayer, *bottomThumbLayer, *leftThumbLayer, *rightThumbLayer, {width, height},
                    thumbSize);
    leftCurvLayer->setPath(noseSidePath(height, 15, -14.50001));
    rigthCurvLayer->setPath(noseSidePath(height, 1.5, 31.00001));
}

std::optional<cg::Point> NoseRotationControl::grabEdgeThumb(cg::Point location) {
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

bool NoseRotationControl::resizeHeldEdge(double distance) {
    if (draggingTop || draggingBottom)
        contentSize.height = std::max(2 * distance, minimumSize);
    else if (draggingLeft || draggingRight)
        contentSize.width = std::max(2 * distance, minimumSize);
    else
        return false;
    return true;
}

void NoseRotationControl::releaseEdgeThumb() {
    draggingTop = draggingBottom = draggingLeft = draggingRight = false;
}

}  // namespace quillmoren
