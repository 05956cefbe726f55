#pragma once

#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/ui/Image.h"

namespace quillmoren {

// The image drawn upright (its orientation applied, as drawing it into an
// image context applies it) over `size` points of a new bitmap at scale 1,
// ⌈width⌉ × ⌈height⌉ pixels: each pixel the bilinear blend of the stored
// pixels under its centre, edges clamped, a last column or row that the
// size covers only in part weighted by that part. It reads the stored
// bitmap directly, so an upright copy of it is never made, and spreads the
// rows over the cores.
//
// Absent when the bitmap is not premultiplied B, G, R, A (32-bit
// little-endian, what the decoder and the image contexts make): the caller
// then draws through an image context. Absent too for a size without
// pixels, or when the memory cannot be had.
std::shared_ptr<const cg::Image> drawnUpright(const ui::Image& image, cg::Size size);

// The image redrawn upright at one pixel for each stored pixel, at its own
// scale: its pixels turned exactly, what drawing it into an image context
// of its size at its scale gives (an upright bitmap is shared, not copied:
// bitmaps do not change). Absent where drawnUpright is. Safe on any thread
// (no drawing context is used).
std::shared_ptr<ui::Image> uprightCopy(const ui::Image& image);

}  // namespace quillmoren
