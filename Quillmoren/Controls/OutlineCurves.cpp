/*
 * Builds quadratic side curves in strip coordinates and closed areas in box coordinates. Each area
 * reuses its curves' control points, shifted for the right strip by `width - strip`. The areas
 * span the full height, without the 1.5-point insets the curves keep.
 */
#include "Quillmoren/Controls/OutlineCurves.h"

namespace quillmoren {

SideCurves inwardSideCurves(double strip, double height) {
    SideCurves curves;
    curves.left.move({0, 1.5});
    // A quadratic curve's midpoint is (start + 2·control + end)/4, so a control at 2·strip puts
    // mid-height at x = (0 + 4s + 0)/4 = s, one strip inwards; the right curve mirrors this from x
    // = strip.
    curves.left.addQuadCurve({0, height - 1.5}, {2 * strip, height / 2});
    curves.right.move({strip, 1.5});
    curves.right.addQuadCurve({strip, height - 1.5}, {-strip, height / 2});
    return curves;
}

cg::Path areaBetweenInwardCurves(double width, double height, double strip) {
    cg::Path area;
    area.move({0, 0});
    area.addQuadCurve({0, height}, {2 * strip, height / 2});
    area.addLine({width, height});
    area.addQuadCurve({width, 0}, {width - 2 * strip, height / 2});
    area.addLine({0, 0});
    return area;
}

SideCurves outwardSideCurves(double strip, double height) {
    SideCurves curves;
    curves.left.move({strip, 1.5});
    // With the control at 3 − strip, the midpoint lies at (s + 2(3 − s) + s)/4 = 1.5 from the
    // strip's left edge; the right curve reaches strip − 1.5.
    curves.left.addQuadCurve({strip, height - 1.5}, {-strip + 3, height / 2});
    curves.right.move({0, 1.5});
    curves.right.addQuadCurve({0, height - 1.5}, {strip + strip - 3, height / 2});
    return curves;
}

cg::Path areaBetweenOutwardCurves(double width, double height, double strip) {
    cg::Path area;
    area.move({strip, 0});
    area.addQuadCurve({strip, height}, {-strip + 3, height / 2});
    area.addLine({width - strip, height});
    area.addQuadCurve({width - strip, 0}, {width + strip - 3, height / 2});
    area.addLine({strip, 0});
    return area;
}

}  // namespace quillmoren
