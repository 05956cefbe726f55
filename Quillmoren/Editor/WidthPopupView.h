#pragma once

#include "Quillmoren/Editor/BrushPopupView.h"

namespace quillmoren {

// The retouch brush's width preview: its dot is `width` × 0.5 points
// across (10 to 50 points for widths 20 to 100); the number starts as "0".
class WidthPopupView : public BrushPopupView {
public:
    explicit WidthPopupView(const cg::Rect& frame = cg::Rect::zero()) : BrushPopupView(frame, 20, "0") {}
};

}  // namespace quillmoren
