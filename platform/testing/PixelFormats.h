#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cg/BitmapContext.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"

// Bitmaps of every pixel layout, built from colours, and their pixels read
// back as bytes: fixtures for the tests of drawing and image conversion.
namespace qmtest {

// A pixel layout of 8-bit components, named by the order of its bytes in
// memory: R, G, B, A (alpha), X (a skipped byte) or Y (grey).
struct PixelFormat {
    std::string name;
    bool gray = false;
    std::uint32_t bitmapInfo = 0;
    std::string order;

    std::size_t bytes() const { return order.size(); }
    const std::shared_ptr<const cg::ColorSpace>& space() const;
    bool hasAlpha() const { return order.find('A') != std::string::npos; }
    // Whether colours are stored divided by alpha (straight alpha).
    bool straight() const;
};

// Every layout a bitmap context draws into.
const std::vector<PixelFormat>& drawableFormats();
// Those, then the layouts a bitmap may have that no context draws into
// (straight alpha, three bytes per pixel).
const std::vector<PixelFormat>& readableFormats();

// A premultiplied colour, 0–255 a component.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// The bytes of a premultiplied colour in `format`'s order: divided by alpha
// for straight alpha, 255 in a skipped byte, red as grey.
std::vector<std::uint8_t> bytesOf(const PixelFormat& format, Rgba colour);

// A width × height bitmap of `format` holding `colours` (rows top-down), each
// row followed by `padding` bytes of 0x55.
std::shared_ptr<const cg::Image> makeImage(const PixelFormat& format, std::size_t width, std::size_t height,
                                           const std::vector<Rgba>& colours, std::size_t padding = 0);

// `count` opaque colours, each unlike the others and its neighbours; grey
// ones (red = green = blue) when asked.
std::vector<Rgba> distinctColours(std::size_t count, bool gray = false);

// A width × height bitmap, B, G, R, A premultiplied first little-endian unless
// `bitmapInfo` says otherwise (a four-byte RGB layout), whose every pixel is
// opaque and distinct: pixel i has the bytes 10 + i, 100 + i, 200 − i, 255.
// Rows `bytesPerRow` apart (packed when 0), padded with 0x55.
std::shared_ptr<const cg::Image> numbered(std::size_t width, std::size_t height, std::size_t bytesPerRow = 0,
                                          std::uint32_t bitmapInfo = 8194);

// Whether each byte is within `tolerance` of the expected one.
::testing::AssertionResult bytesNear(const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected, int tolerance);

// The bytes of pixel (x, row), row counted from the top of memory.
std::vector<std::uint8_t> pixelBytes(const cg::Image& image, std::size_t x, std::size_t row);
std::vector<std::uint8_t> pixelBytes(const cg::BitmapContext& context, std::size_t x, std::size_t row);

}  // namespace qmtest
