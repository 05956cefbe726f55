#pragma once

#include <memory>

#include "platform/cg/Image.h"
#include "platform/ui/Image.h"

namespace quillmoren {

// The image shrunk so that neither side exceeds `maxSide` points: the same
// object when it already fits; otherwise a new image of scale 1, orientation
// up, drawn upright at the fitted size (sides not rounded; drawnUpright for a
// premultiplied BGRA bitmap, an image context for others). Absent when the
// drawing yields none.
std::shared_ptr<ui::Image> scaledToFit(const std::shared_ptr<ui::Image>& image, double maxSide);

// The image's bitmap redrawn with its orientation applied, in premultiplied
// B, G, R, A order (32-bit little-endian). Quarter turns swap the sides;
// where the size stays, the result keeps the source's row stride. Mirrored
// orientations are drawn as stored, not mirrored back. Absent without a
// bitmap, without a colour space, or when the context cannot be made.
std::shared_ptr<const cg::Image> normalizedOrientation(const std::shared_ptr<ui::Image>& image);

}  // namespace quillmoren
