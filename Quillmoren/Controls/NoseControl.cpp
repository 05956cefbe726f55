#include "Quillmoren/Controls/NoseControl.h"

namespace quillmoren {

NoseControl::NoseControl(const cg::Rect& frame) : EdgeThumbOutlineControl(frame, defaultContentSize) {}

// Strips a whole thumb wide; each side starts a thumb's width in from the
// outline's edge at the top and flares outwards to the outline's lower corner.
void NoseControl::placeSideLines(double width, double height) {
    const double t = thumbSpace;
    leftLineLayer->setFrame({0, 0, t, height});
    rigthLineLayer->setFrame({width - t, 0, t, height});
    const cg::Rect r = leftLineLayer->bounds();
    cg::Path left;
    left.move({r.maxX(), r.minY() + 1.5});
    left.addCurve({r.minX() + 1.5, r.maxY() - 1.5}, {26.92, height / 1.7913}, {21.03, height / 1.2989});
    leftLineLayer->setPath(left);
    cg::Path right;
    right.move({r.minX(), r.minY() + 1.5});
    right.addCurve({r.maxX() - 1.5, r.maxY() - 1.5}, {-0.58, height / 1.7913}, {5.31, height / 1.2989});
    rigthLineLayer->setPath(right);
}

}  // namespace quillmoren
