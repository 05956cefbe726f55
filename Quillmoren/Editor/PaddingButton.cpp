/*
 * Hit-tests against the bounds shrunk by tappingInset, so −5 on every side turns a 30 × 30
 * button's area into (−5, −5, 40, 40).
 */
#include "Quillmoren/Editor/PaddingButton.h"

namespace quillmoren {

bool PaddingButton::pointInside(cg::Point point, const ui::Event*) const {
    const cg::Rect b = bounds();
    const ui::EdgeInsets& i = tappingInset;
    return cg::Rect(b.minX() + i.left, b.minY() + i.top, b.width() - (i.left + i.right),
                    b.height() - (i.top + i.bottom))
        .contains(point);
}

}  // namespace quillmoren
