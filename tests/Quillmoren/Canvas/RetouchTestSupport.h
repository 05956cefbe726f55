#pragma once

// Small bitmaps and pixel reading for the retouch tests.
#include <QColor>
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cg/Image.h"
#include "platform/cg/qt/QImageBridge.h"

namespace qmtest {

// A w × h opaque bitmap of one colour, RGBA premultiplied last.
inline std::shared_ptr<const cg::Image> solid(std::size_t w, std::size_t h, int r, int g, int b) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(w * h * 4);
    for (std::size_t i = 0; i < w * h; ++i)
        for (int c : {r, g, b, 255}) bytes.push_back(static_cast<std::uint8_t>(c));
    return cg::Image::make(w, h, 8, 32, w * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0), std::move(bytes));
}

// A w × h opaque bitmap, RGBA premultiplied last, whose pixel (x, y), top
// row first, is colour(x, y).
template <class Colour>
std::shared_ptr<const cg::Image> painted(std::size_t w, std::size_t h, const Colour& colour) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(w * h * 4);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const QColor c = colour(x, y);
            for (int v : {c.red(), c.green(), c.blue(), 255}) bytes.push_back(static_cast<std::uint8_t>(v));
        }
    return cg::Image::make(w, h, 8, 32, w * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0), std::move(bytes));
}

// The pixel at (x, y), top-down, of a bitmap of any layout.
inline QColor pixel(const cg::Image& image, int x, int y) { return cg::toQImage(image).pixelColor(x, y); }

inline bool near(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

}  // namespace qmtest
