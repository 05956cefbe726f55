#pragma once

#include <memory>

#include "platform/cg/Image.h"
#include "platform/corevideo/PixelBuffer.h"

namespace corevideo {

// The bitmap of a 32BGRA pixel buffer: 8 bits per component, 32 per pixel,
// the buffer's rows in order and its row stride, alpha info none-skip-first
// with 32-bit little-endian byte order (B, G, R, X in memory), the skipped
// bytes written as 255, device RGB. The bitmap owns a copy of the pixels.
std::shared_ptr<const cg::Image> createImage(const PixelBuffer& pixelBuffer);

}  // namespace corevideo
