#pragma once

#include "platform/cg/Path.h"

namespace quillmoren {

// The side curves of the waist, neck and hips outlines, turning or not, and
// the areas between them that their highlights fill. Each curve lies in its
// own strip, `strip` wide and `height` high, against one side of the box; it
// runs from 1.5 points below the strip's top to 1.5 points above its bottom.
struct SideCurves {
    cg::Path left;
    cg::Path right;
};

// Along the box's sides, bowing inwards by a strip's width at mid-height
// (the waist and neck).
SideCurves inwardSideCurves(double strip, double height);
// The area between the inward curves in a box of `width` × `height`.
cg::Path areaBetweenInwardCurves(double width, double height, double strip);

// From a strip's width inside the box's sides, bowing outwards to 1.5 points
// from them at mid-height (the hips).
SideCurves outwardSideCurves(double strip, double height);
// The area between the outward curves in a box of `width` × `height`.
cg::Path areaBetweenOutwardCurves(double width, double height, double strip);

}  // namespace quillmoren
