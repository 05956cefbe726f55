/*
 * Draws the waist overlay on top of the edge-thumb outline: a tint between the two inward side
 * curves, a 3-point vertical middle line and a round dot at the centre. Every outline placement
 * resizes all three from the size the base layout was given and the left side line's width. reload
 * only pulls the outline back inside its limit.
 */
#include "Quillmoren/Controls/WaistControl.h"

#include "Quillmoren/Controls/OutlineCurves.h"

namespace quillmoren {

WaistControl::WaistControl(const cg::Rect& frame)
    : EdgeThumbOutlineControl(frame, defaultContentSize),
      middleLineLayer(std::make_shared<ca::Layer>()),
      middleThumbLayer(std::make_shared<ca::Layer>()) {
    setHighlight(*this);
    // The tint below the side lines, the middle line above them and the dot
    // above the edge thumbs.
    contentLayer->insertSublayer(highlightLayer, 0);
    middleLineLayer->setBackgroundColor(lineColor);
    contentLayer->insertSublayerAbove(middleLineLayer, rigthLineLayer.get());
    middleThumbLayer->setBackgroundColor(thumbColor);
    // A corner radius of half the thumb size turns the t × t square dot into a circle.
    middleThumbLayer->setCornerRadius(thumbSpace / 2);
    contentLayer->addSublayer(middleThumbLayer);
}

void WaistControl::reload() {
    pullInsideLimit();
}

void WaistControl::placeOutline(double width, double height) {
    EdgeThumbOutlineControl::placeOutline(width, height);
    const double t = thumbSpace;
    highlightLayer->setFrame(contentLayer->bounds());
    // The middle line is centred across the control and inset by half a thumb at top and bottom;
    // with width 120 it starts at x 58.5.
    middleLineLayer->setFrame({(width - 3) / 2, t / 2, 3, height - t});
    middleThumbLayer->setFrame({(width - t) / 2, (height - t) / 2, t, t});

    highlightLayer->setPath(areaBetweenInwardCurves(width, height, leftLineLayer->bounds().width()));
    // Twice the side-line width over the control's own width: a 6-point line on a 120-point
    // control gives 0.1.
    curveOffset = 2 * leftLineLayer->bounds().width() / bounds().width();
}

}  // namespace quillmoren
