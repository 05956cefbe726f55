#pragma once

#include <memory>

#include "platform/cg/Image.h"
#include "platform/cg/PixelStorage.h"

namespace cg {

// A copy of the bytes behind an image, as its data provider holds them:
// height × bytesPerRow bytes, the top row first, in the image's own layout.
// Absent when the memory cannot be had.
std::shared_ptr<PixelStorage> copyImageData(const Image& image);

}  // namespace cg
