/*
 * Builds a line pair on the x axis with an empty release event set.
 */
#include "Quillmoren/Controls/SlimControl.h"

namespace quillmoren {

SlimControl::SlimControl(const cg::Rect& frame)
    : LinePairControl(frame, Axis::x, "quillmoren-horizontal-knob", ui::ControlEvents{}) {}

}  // namespace quillmoren
