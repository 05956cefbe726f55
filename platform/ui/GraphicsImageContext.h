#pragma once

#include <memory>

#include "platform/cg/BitmapContext.h"
#include "platform/cg/Geometry.h"
#include "platform/ui/Image.h"

namespace ui {

// The current drawing context of the calling thread: a stack per thread,
// so that a drawing routine may open an image context of its own and close
// it again, and work off the main thread may draw into images of its own.
std::shared_ptr<cg::BitmapContext> graphicsGetCurrentContext();
void graphicsPushContext(std::shared_ptr<cg::BitmapContext> context);
void graphicsPopContext();

// Opens an image context and makes it current. Its coordinates are top-down
// points: origin at the top left, y down, `scale` pixels per point. Its
// bitmap is ceil(width × scale) × ceil(height × scale) pixels (a fractional
// pixel size is rounded up), transparent BGRA premultiplied-first
// little-endian when not opaque, opaque black with a skipped first byte
// (little-endian) when opaque. A non-positive scale is taken as 1. With a side
// that gives no pixels, the context is absent: drawing does nothing and the
// image taken from it is absent; it must still be ended.
void graphicsBeginImageContext(cg::Size size, bool opaque, double scale);
// A snapshot of the current image context: of its scale, orientation up.
// Absent when the current context is not an image context.
std::shared_ptr<Image> graphicsGetImageFromCurrentImageContext();
// Closes the current image context.
void graphicsEndImageContext();

}  // namespace ui
