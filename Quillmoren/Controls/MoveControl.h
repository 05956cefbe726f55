#pragma once

#include <vector>

#include "Quillmoren/Controls/BrushControl.h"

namespace quillmoren {

// The move brush: reports each step of the finger as a pair of points.
class MoveControl : public BrushControl {
public:
    static constexpr cg::Point defaultTranslation = {0, 0};

    explicit MoveControl(const cg::Rect& frame = {});

    cg::Point touchPoint{0, 0};  // start of the last drag step, fractions of the bounds
    cg::Point movePoint{0, 0};   // end of the last drag step, fractions of the bounds
    cg::Point translation = defaultTranslation;
    std::vector<cg::Point> points;

    // Also forgets the last step.
    void reset() override;

    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;

private:
    void strokeDidBegin(cg::Point location) override;
};

}  // namespace quillmoren
