#pragma once

#include "Quillmoren/Editor/BrushPopupView.h"

namespace quillmoren {

// The retouch brush's opacity preview: a 50-point dot (its width stays 100)
// at `opacity` percent; the text starts as "0%".
class OpacityPopupView : public BrushPopupView {
public:
    explicit OpacityPopupView(const cg::Rect& frame = cg::Rect::zero()) : BrushPopupView(frame, 100, "0%") {}

    // From 0 to 100.
    double opacity = 50;

    // Also sets the dot's opacity to opacity ÷ 100.
    void layoutGradientLayer() override;
};

}  // namespace quillmoren
