/*
 * Constructs the neck overlay, handing its 140 × 140 default box to the edge-thumb base.
 */
#include "Quillmoren/Controls/NeckControl.h"

namespace quillmoren {

NeckControl::NeckControl(const cg::Rect& frame) : EdgeThumbOutlineControl(frame, defaultContentSize) {}

}  // namespace quillmoren
