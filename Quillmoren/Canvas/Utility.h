#pragma once

#include <memory>

#include "platform/cg/Image.h"
#include "platform/mtl/Texture.h"

namespace quillmoren {

// Conversions between the bitmaps of images and the canvas's textures.
class Utility {
public:
    // The texture's rows, in order, as a bitmap: its first row becomes the
    // image's top row. Absent (silently) when no pixel buffer or bitmap can
    // be made. The caller must have waited for every pass that writes the
    // texture.
    static std::shared_ptr<const cg::Image> makeImage(const std::shared_ptr<mtl::Texture>& texture);
};

}  // namespace quillmoren
