/*
 * Works out, from a colour space, bit depths and bitmap info, where each 8-bit component sits in a
 * pixel, and converts rows between such layouts and premultiplied BGRA. PixelLayout::of rejects a
 * null space, components other than 8 bits and float components, sends monochrome spaces to the
 * grey rules and the rest to the four- or three-byte rules; any case not handled yields the
 * default, invalid layout. The converters then index each pixel purely by the offsets found,
 * copying straight through when the layout already is premultiplied BGRA.
 */
#include "platform/cg/PixelLayout.h"

#include <bit>
#include <cstring>

#include "platform/cg/Image.h"

// The 32-bit byte orders become byte offsets on the assumption that the least significant byte
// comes first in memory.
static_assert(std::endian::native == std::endian::little, "pixel layouts assume a little-endian machine");

namespace cg {
namespace {

// Four named components in the order bitmap info names them, e.g. "first" =
// alpha, red, green, blue; reversed in memory for the 32-bit little-endian order.
PixelLayout fourByteLayout(ImageAlphaInfo alphaInfo, std::uint32_t byteOrder) {
    // An unsupported byte order returns the default, invalid layout.
    PixelLayout layout;
    if (byteOrder != BitmapInfo::byteOrderDefault && byteOrder != BitmapInfo::byteOrder32Big &&
        byteOrder != BitmapInfo::byteOrder32Little)
        return layout;
    // The default order counts as big-endian: components lie in memory in the order named. For
    // premultipliedFirst with byteOrder32Little (named A, R, G, B): red = 3 − 1 = 2, green 1, blue
    // 0, alpha 3, giving Format::bgraPremultiplied.
    const bool reversed = byteOrder == BitmapInfo::byteOrder32Little;
    auto at = [reversed](int named) { return reversed ? 3 - named : named; };
    bool alphaFirst = false;
    switch (alphaInfo) {
        case ImageAlphaInfo::premultipliedLast:
        case ImageAlphaInfo::last:
        case ImageAlphaInfo::noneSkipLast: alphaFirst = false; break;
        case ImageAlphaInfo::premultipliedFirst:
        case ImageAlphaInfo::first:
        case ImageAlphaInfo::noneSkipFirst: alphaFirst = true; break;
        // Any other alpha info leaves the layout invalid.
        default: return layout;
    }
    const int colour = alphaFirst ? 1 : 0;
    layout.valid = true;
    layout.bytesPerPixel = 4;
    layout.red = at(colour);
    layout.green = at(colour + 1);
    layout.blue = at(colour + 2);
    // The fourth component is first or last by name, then mirrored like the colours.
    const int extra = at(alphaFirst ? 0 : 3);
    const bool skipped = alphaInfo == ImageAlphaInfo::noneSkipLast || alphaInfo == ImageAlphaInfo::noneSkipFirst;
    (skipped ? layout.skip : layout.alpha) = extra;
    layout.premultiplied =
        alphaInfo == ImageAlphaInfo::premultipliedLast || alphaInfo == ImageAlphaInfo::premultipliedFirst;
    // Straight alpha (first or last) is valid to read but not drawable.
    layout.drawable = layout.premultiplied || skipped;
    const bool rgbaOrder = layout.red == 0 && layout.green == 1 && layout.blue == 2;
    const bool bgraOrder = layout.blue == 0 && layout.green == 1 && layout.red == 2;
    using Format = PixelLayout::Format;
    // Only orders with the extra byte at offset 3 get a named format; alpha first in big-endian
    // order, for instance, stays other.
    if (rgbaOrder && layout.alpha == 3)
        layout.format = layout.premultiplied ? Format::rgbaPremultiplied : Format::rgba;
    else if (bgraOrder && layout.alpha == 3)
        layout.format = layout.premultiplied ? Format::bgraPremultiplied : Format::bgra;
    else if (rgbaOrder && layout.skip == 3)
        layout.format = Format::rgbx;
    else if (bgraOrder && layout.skip == 3)
        layout.format = Format::bgrx;
    return layout;
}

PixelLayout grayLayout(ImageAlphaInfo alphaInfo, std::uint32_t byteOrder, std::size_t bitsPerPixel) {
    PixelLayout layout;
    // gray is set even when the layout turns out invalid.
    layout.gray = true;
    if (bitsPerPixel == 8) {
        // 8-bit grey must have no alpha and the default byte order.
        if (alphaInfo != ImageAlphaInfo::none || byteOrder != BitmapInfo::byteOrderDefault) return layout;
        layout.valid = layout.drawable = true;
        layout.bytesPerPixel = 1;
        layout.red = layout.green = layout.blue = 0;
        layout.format = PixelLayout::Format::gray;
        return layout;
    }
    // Sixteen-bit grey needs an alpha component; none and skip are rejected.
    if (bitsPerPixel != 16) return layout;
    bool alphaFirst = false;
    switch (alphaInfo) {
        case ImageAlphaInfo::premultipliedLast:
        case ImageAlphaInfo::last: break;
        case ImageAlphaInfo::premultipliedFirst:
        case ImageAlphaInfo::first: alphaFirst = true; break;
        default: return layout;
    }
    bool reversed = false;
    if (byteOrder == BitmapInfo::byteOrder16Little)
        reversed = true;
    else if (byteOrder != BitmapInfo::byteOrderDefault && byteOrder != BitmapInfo::byteOrder16Big)
        return layout;
    // Grey comes first in memory when alpha is named last in big-endian order, or first in
    // little-endian order. For last with byteOrder16Little: alphaFirst false, reversed true, so
    // grey sits at 1 and alpha at 0.
    const bool grayFirst = alphaFirst == reversed;
    layout.valid = true;
    layout.bytesPerPixel = 2;
    // Sixteen-bit grey keeps Format::other.
    layout.red = layout.green = layout.blue = grayFirst ? 0 : 1;
    layout.alpha = grayFirst ? 1 : 0;
    layout.premultiplied = alphaInfo == ImageAlphaInfo::premultipliedLast ||
                           alphaInfo == ImageAlphaInfo::premultipliedFirst;
    // Straight-alpha grey, like straight four-byte pixels, is not drawable.
    layout.drawable = layout.premultiplied;
    return layout;
}

inline std::uint8_t premultiply(std::uint8_t value, std::uint8_t alpha) {
    // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100, and 255 at alpha 255
    // stays 255.
    return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

inline std::uint8_t luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The weights sum to 256, so the shift divides by that total with rounding, and white (255,
    // 255, 255) stays 255.
    return static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
}

}  // namespace

PixelLayout PixelLayout::of(const ColorSpace* space, std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                            std::uint32_t bitmapInfo) {
    // Each rejection returns a default layout, whose valid is false.
    if (space == nullptr || bitsPerComponent != 8 || (bitmapInfo & BitmapInfo::floatComponents)) return {};
    const auto alphaInfo = static_cast<ImageAlphaInfo>(bitmapInfo & BitmapInfo::alphaInfoMask);
    const std::uint32_t byteOrder = bitmapInfo & BitmapInfo::byteOrderMask;
    // Monochrome is checked before the 32- and 24-bit cases, so a 32-bit grey image comes back
    // invalid.
    if (space->model() == ColorSpace::Model::monochrome) return grayLayout(alphaInfo, byteOrder, bitsPerPixel);
    if (bitsPerPixel == 32) return fourByteLayout(alphaInfo, byteOrder);
    // Three-byte pixels are accepted only as R, G, B with no alpha and the default order.
    if (bitsPerPixel == 24 && alphaInfo == ImageAlphaInfo::none && byteOrder == BitmapInfo::byteOrderDefault) {
        PixelLayout layout;
        layout.valid = true;
        layout.bytesPerPixel = 3;
        layout.red = 0;
        layout.green = 1;
        layout.blue = 2;
        layout.format = PixelLayout::Format::rgb;
        return layout;
    }
    return {};
}

void toPremultipliedBGRA(const PixelLayout& layout, const std::uint8_t* source, std::uint8_t* target,
                         std::size_t count) {
    // Source and target share one order, so whole pixels are copied.
    if (layout.format == PixelLayout::Format::bgraPremultiplied) {
        std::memcpy(target, source, count * 4);
        return;
    }
    const int n = layout.bytesPerPixel, r = layout.red, g = layout.green, b = layout.blue, a = layout.alpha;
    // A layout without alpha reads as opaque. A grey layout has red, green and blue at one offset,
    // so its value fills all three.
    if (a < 0) {
        for (std::size_t i = 0; i < count; ++i, source += n, target += 4) {
            target[0] = source[b];
            target[1] = source[g];
            target[2] = source[r];
            target[3] = 255;
        }
    } else if (layout.premultiplied) {
        for (std::size_t i = 0; i < count; ++i, source += n, target += 4) {
            target[0] = source[b];
            target[1] = source[g];
            target[2] = source[r];
            target[3] = source[a];
        }
    } else {
        // Straight alpha is multiplied into each colour; the alpha itself passes through.
        for (std::size_t i = 0; i < count; ++i, source += n, target += 4) {
            const std::uint8_t alpha = source[a];
            target[0] = premultiply(source[b], alpha);
            target[1] = premultiply(source[g], alpha);
            target[2] = premultiply(source[r], alpha);
            target[3] = alpha;
        }
    }
}

void fromPremultipliedBGRA(const PixelLayout& layout, const std::uint8_t* source, std::uint8_t* target,
                           std::size_t count) {
    if (layout.format == PixelLayout::Format::bgraPremultiplied) {
        std::memcpy(target, source, count * 4);
        return;
    }
    const int n = layout.bytesPerPixel, a = layout.alpha, s = layout.skip;
    // Grey targets take the luminance of the colour bytes as they stand; the alpha is copied when
    // the layout has one.
    if (layout.gray) {
        const int v = layout.red;
        for (std::size_t i = 0; i < count; ++i, source += 4, target += n) {
            target[v] = luminance(source[2], source[1], source[0]);
            if (a >= 0) target[a] = source[3];
        }
        return;
    }
    const int r = layout.red, g = layout.green, b = layout.blue;
    // Colour bytes go to the layout's offsets; an alpha byte gets the source's alpha and a skipped
    // byte 255.
    for (std::size_t i = 0; i < count; ++i, source += 4, target += n) {
        target[b] = source[0];
        target[g] = source[1];
        target[r] = source[2];
        if (a >= 0) target[a] = source[3];
        if (s >= 0) target[s] = 255;
    }
}

}  // namespace cg
