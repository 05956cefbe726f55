#pragma once

#include <QImage>
#include <memory>

#include "platform/cg/Image.h"
#include "platform/cg/PixelLayout.h"

// Implementation only: the platform's own .cpp files (and its tests) include
// this to paint with Qt; no public header of the platform includes it.
namespace cg {

namespace qt {

// The Qt format with the same bytes in memory; Format_Invalid when Qt has none.
inline QImage::Format imageFormat(PixelLayout::Format format) {
    switch (format) {
        case PixelLayout::Format::rgba: return QImage::Format_RGBA8888;
        case PixelLayout::Format::rgbaPremultiplied: return QImage::Format_RGBA8888_Premultiplied;
        case PixelLayout::Format::bgra: return QImage::Format_ARGB32;
        case PixelLayout::Format::bgraPremultiplied: return QImage::Format_ARGB32_Premultiplied;
        case PixelLayout::Format::rgbx: return QImage::Format_RGBX8888;
        case PixelLayout::Format::bgrx: return QImage::Format_RGB32;
        case PixelLayout::Format::gray: return QImage::Format_Grayscale8;
        case PixelLayout::Format::rgb: return QImage::Format_RGB888;
        case PixelLayout::Format::other: break;
    }
    return QImage::Format_Invalid;
}

}  // namespace qt

// A QImage of the bitmap for painting with Qt. Where Qt has the bitmap's
// layout, the QImage reads the bitmap's own pixels (no copy) and must not
// outlive it; otherwise it is a premultiplied BGRA copy. Null for a layout
// this platform cannot read (components other than 8 bits, no colour space).
QImage toQImage(const Image& image);

// A bitmap of a QImage's pixels: premultiplied B, G, R, A, 32-bit
// little-endian in device RGB. Absent for a null QImage.
std::shared_ptr<const Image> imageFromQImage(const QImage& image);

}  // namespace cg
