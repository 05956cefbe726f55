/*
 * Builds the set of pixel layouts used in tests and turns premultiplied test colours into the
 * bytes each layout stores. This lets tests make bitmaps of known content and compare pixels read
 * back from them. drawableFormats and readableFormats are each built once, on first call, and
 * readableFormats is the drawable list followed by straight-alpha and three-byte layouts.
 * straight() reads the alpha info from the bitmap info, and bytesOf divides colours by alpha for
 * those layouts. makeImage places each pixel's bytes row by row, and pixelBytes and bytesNear read
 * them back and compare them with a tolerance.
 */
#include "platform/testing/PixelFormats.h"

#include <algorithm>
#include <cstdlib>

namespace qmtest {
namespace {

using cg::BitmapInfo;
using cg::ImageAlphaInfo;

constexpr auto premultipliedLast = ImageAlphaInfo::premultipliedLast;
constexpr auto premultipliedFirst = ImageAlphaInfo::premultipliedFirst;

// Each entry pairs a name, the grey flag, the bitmap info and the byte order that bytesOf writes;
// the order's length is also the bytes per pixel.
std::vector<PixelFormat> drawable() {
    return {
        {"RGBA premultiplied last", false, BitmapInfo::make(premultipliedLast, 0), "RGBA"},
        {"RGBA premultiplied last big-endian", false,
         BitmapInfo::make(premultipliedLast, BitmapInfo::byteOrder32Big), "RGBA"},
        {"ABGR premultiplied last little-endian", false,
         BitmapInfo::make(premultipliedLast, BitmapInfo::byteOrder32Little), "ABGR"},
        {"BGRA premultiplied first little-endian", false, 8194, "BGRA"},
        {"ARGB premultiplied first big-endian", false,
         BitmapInfo::make(premultipliedFirst, BitmapInfo::byteOrder32Big), "ARGB"},
        {"ARGB premultiplied first default order", false, BitmapInfo::make(premultipliedFirst, 0), "ARGB"},
        {"BGRX skip first little-endian", false,
         BitmapInfo::make(ImageAlphaInfo::noneSkipFirst, BitmapInfo::byteOrder32Little), "BGRX"},
        {"XRGB skip first", false, BitmapInfo::make(ImageAlphaInfo::noneSkipFirst, 0), "XRGB"},
        {"RGBX skip last", false, BitmapInfo::make(ImageAlphaInfo::noneSkipLast, 0), "RGBX"},
        {"XBGR skip last little-endian", false,
         BitmapInfo::make(ImageAlphaInfo::noneSkipLast, BitmapInfo::byteOrder32Little), "XBGR"},
        {"grey", true, BitmapInfo::make(ImageAlphaInfo::none, 0), "Y"},
        {"grey with alpha premultiplied last", true, BitmapInfo::make(premultipliedLast, 0), "YA"},
    };
}

}  // namespace

const std::shared_ptr<const cg::ColorSpace>& PixelFormat::space() const {
    return gray ? cg::ColorSpace::deviceGray() : cg::ColorSpace::deviceRGB();
}

bool PixelFormat::straight() const {
    // Masking drops the byte-order bits; only the last and first alpha kinds count as straight,
    // while the premultiplied, skip and none kinds do not.
    const auto alpha = static_cast<ImageAlphaInfo>(bitmapInfo & BitmapInfo::alphaInfoMask);
    return alpha == ImageAlphaInfo::last || alpha == ImageAlphaInfo::first;
}

const std::vector<PixelFormat>& drawableFormats() {
    // A function-local static, initialised once even when first called from several threads.
    static const std::vector<PixelFormat> all = drawable();
    return all;
}

const std::vector<PixelFormat>& readableFormats() {
    static const std::vector<PixelFormat> all = [] {
        std::vector<PixelFormat> formats = drawable();
        formats.insert(
            formats.end(),
            {
                {"RGBA straight last", false, BitmapInfo::make(ImageAlphaInfo::last, 0), "RGBA"},
                {"ARGB straight first", false, BitmapInfo::make(ImageAlphaInfo::first, 0), "ARGB"},
                {"BGRA straight first little-endian", false,
                 BitmapInfo::make(ImageAlphaInfo::first, BitmapInfo::byteOrder32Little), "BGRA"},
                {"RGB three bytes", false, BitmapInfo::make(ImageAlphaInfo::none, 0), "RGB"},
                {"grey with alpha straight last", true, BitmapInfo::make(ImageAlphaInfo::last, 0), "YA"},
            });
        return formats;
    }();
    return all;
}

std::vector<std::uint8_t> bytesOf(const PixelFormat& format, Rgba colour) {
    auto stored = [&](int component) {
        // Rounds to nearest when dividing by alpha: red 64 at alpha 128 gives (64·255 + 64) / 128
        // = 128. Alpha 0 stores 0, and min caps a component larger than alpha at 255.
        if (!format.straight() || colour.a == 255) return component;
        return colour.a == 0 ? 0 : std::min(255, (component * 255 + colour.a / 2) / colour.a);
    };
    std::vector<std::uint8_t> out;
    // Grey layouts take the red component through the 'Y' case.
    for (char c : format.order) {
        switch (c) {
            case 'R':
            case 'Y':
                out.push_back(static_cast<std::uint8_t>(stored(colour.r)));
                break;
            case 'G':
                out.push_back(static_cast<std::uint8_t>(stored(colour.g)));
                break;
            case 'B':
                out.push_back(static_cast<std::uint8_t>(stored(colour.b)));
                break;
            case 'A':
                out.push_back(static_cast<std::uint8_t>(colour.a));
                break;
            case 'X':
                out.push_back(255);
                break;
        }
    }
    return out;
}

std::shared_ptr<const cg::Image> makeImage(const PixelFormat& format, std::size_t width, std::size_t height,
                                           const std::vector<Rgba>& colours, std::size_t padding) {
    // Width 3 in a four-byte layout with padding 2 gives 3·4 + 2 = 14 bytes per row.
    const std::size_t bytesPerRow = width * format.bytes() + padding;
    // The 0x55 fill marks padding and any pixel left without a colour.
    std::vector<std::uint8_t> data(height * bytesPerRow, 0x55);
    // Stops at the shorter of the pixel count and the colour list, so extra colours are ignored
    // and missing ones stay 0x55.
    for (std::size_t i = 0; i < width * height && i < colours.size(); ++i) {
        const auto pixel = bytesOf(format, colours[i]);
        std::copy(pixel.begin(), pixel.end(),
                  data.begin() +
                      static_cast<std::ptrdiff_t>((i / width) * bytesPerRow + (i % width) * format.bytes()));
    }
    return cg::Image::make(width, height, 8, format.bytes() * 8, bytesPerRow, format.space(),
                           format.bitmapInfo, std::move(data));
}

std::vector<Rgba> distinctColours(std::size_t count, bool gray) {
    std::vector<Rgba> colours;
    for (std::size_t i = 0; i < count; ++i) {
        const int n = static_cast<int>(i);
        // Colour 0 is (10, 250, 40) and colour 1 is (33, 233, 111): each component steps by a
        // different amount, so neighbours differ in every channel.
        const int value = (10 + 23 * n) % 256;
        colours.push_back(gray ? Rgba{value, value, value, 255}
                               : Rgba{value, (250 - 17 * n + 512) % 256, (40 + 71 * n) % 256, 255});
    }
    return colours;
}

std::shared_ptr<const cg::Image> numbered(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                          std::uint32_t bitmapInfo) {
    // Zero means packed rows of four bytes a pixel.
    if (bytesPerRow == 0) bytesPerRow = width * 4;
    std::vector<std::uint8_t> bytes(height * bytesPerRow, 0x55);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = bytes.data() + y * bytesPerRow + x * 4;
            // The index is cut to 8 bits, so the pattern repeats every 256 pixels; pixel (1, 1) of
            // a 4-wide image has i = 5, giving 15, 105, 195, 255.
            const auto i = static_cast<std::uint8_t>(y * width + x);
            p[0] = static_cast<std::uint8_t>(10 + i);
            p[1] = static_cast<std::uint8_t>(100 + i);
            p[2] = static_cast<std::uint8_t>(200 - i);
            p[3] = 255;
        }
    }
    return cg::Image::make(width, height, 8, 32, bytesPerRow, cg::ColorSpace::deviceRGB(), bitmapInfo,
                           std::move(bytes));
}

::testing::AssertionResult bytesNear(const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected, int tolerance) {
    // A size mismatch fails at once, and the loop stops at the first byte out of tolerance.
    bool near = actual.size() == expected.size();
    for (std::size_t i = 0; near && i < actual.size(); ++i)
        near = std::abs(actual[i] - expected[i]) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance
                                         << " of " << ::testing::PrintToString(expected);
}

std::vector<std::uint8_t> pixelBytes(const cg::Image& image, std::size_t x, std::size_t row) {
    // Bytes per pixel come from bits per pixel: 24 bits give 3 bytes.
    const std::size_t n = image.bitsPerPixel() / 8;
    const std::uint8_t* p = image.row(row) + x * n;
    return {p, p + n};
}

std::vector<std::uint8_t> pixelBytes(const cg::BitmapContext& context, std::size_t x, std::size_t row) {
    const std::size_t n = context.bitsPerPixel() / 8;
    // Rows are found through bytesPerRow, so row padding is skipped.
    const std::uint8_t* p = context.data() + row * context.bytesPerRow() + x * n;
    return {p, p + n};
}

}  // namespace qmtest
