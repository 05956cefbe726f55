/*
 * Builds a line pair on the y axis, given editing did end as its release event.
 */
#include "Quillmoren/Controls/TallControl.h"

namespace quillmoren {

TallControl::TallControl(const cg::Rect& frame)
    : LinePairControl(frame, Axis::y, "quillmoren-vetical-knob", ui::ControlEvents::editingDidEnd) {}

}  // namespace quillmoren
