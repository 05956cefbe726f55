#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cg/ColorSpace.h"

namespace cg {

// Where each component of an 8-bit pixel sits in memory, read from a colour
// space, bits per component and pixel and bitmap info. Shared by images (which
// may be of any of these forms) and bitmap contexts (which draw into some).
struct PixelLayout {
    bool valid = false;
    int bytesPerPixel = 0;
    bool gray = false;
    // Byte offsets within a pixel; -1 when absent. A grey pixel uses `red`
    // for its grey value.
    int red = -1, green = -1, blue = -1, alpha = -1, skip = -1;
    bool premultiplied = false;
    // Whether a bitmap context can draw into this layout.
    bool drawable = false;
    // The common 8-bit orders that painting code can read in place (named
    // by bytes in memory); `other` for the rest.
    enum class Format { other, rgba, rgbaPremultiplied, bgra, bgraPremultiplied, rgbx, bgrx, gray, rgb };
    Format format = Format::other;

    bool operator==(const PixelLayout&) const = default;

    static PixelLayout of(const ColorSpace* space, std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                          std::uint32_t bitmapInfo);
};

// Row converters between a layout and premultiplied B, G, R, A bytes
// (Format::bgraPremultiplied).
// Straight alpha is premultiplied; missing alpha reads as opaque. Writing a
// layout without alpha drops it (the pixels it gets are opaque) and writes
// 255 into a skipped byte; a grey layout takes the luminance.
void toPremultipliedBGRA(const PixelLayout& layout, const std::uint8_t* source, std::uint8_t* target,
                         std::size_t count);
void fromPremultipliedBGRA(const PixelLayout& layout, const std::uint8_t* source, std::uint8_t* target,
                           std::size_t count);

}  // namespace cg
