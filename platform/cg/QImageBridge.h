#pragma once

#include <QImage>
#include <memory>

#include "platform/cg/Image.h"

namespace cg {

// A QImage of the bitmap for painting with Qt. Where Qt has the bitmap's
// layout, the QImage reads the bitmap's own pixels (no copy) and must not
// outlive it; otherwise it is a premultiplied BGRA copy. Null for a layout
// this platform cannot read (components other than 8 bits, no colour space).
QImage toQImage(const Image& image);

// A bitmap of a QImage's pixels: premultiplied B, G, R, A, 32-bit
// little-endian in device RGB. Absent for a null QImage.
std::shared_ptr<const Image> imageFromQImage(const QImage& image);

}  // namespace cg
