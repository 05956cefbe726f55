#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/cg/Image.h"

namespace {

using cg::ColorSpace;
using cg::Image;
using cg::Rect;

// A 5 × 4 bitmap of `bytesPerPixel`-byte pixels whose bytes all differ,
// with two bytes of padding at the end of each row.
std::shared_ptr<const Image> numbered(std::size_t bytesPerPixel) {
    const std::size_t bytesPerRow = 5 * bytesPerPixel + 2;
    std::vector<std::uint8_t> bytes(4 * bytesPerRow);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return Image::make(5, 4, 8, bytesPerPixel * 8, bytesPerRow, ColorSpace::deviceRGB(), 8194, std::move(bytes));
}

// The pixel bytes of `image` at (x, y).
std::vector<std::uint8_t> pixelAt(const Image& image, std::size_t x, std::size_t y) {
    const std::size_t size = image.bitsPerPixel() / 8;
    const std::uint8_t* p = image.row(y) + x * size;
    return {p, p + size};
}

TEST(ImageCropping, RoundsOutToWholePixelsClipsToTheBitmapAndCopiesExactly) {
    const double big = std::numeric_limits<double>::max() / 4;
    struct Case {
        Rect asked;
        Rect expected;  // in the source's pixels
    };
    for (const Case& c : {
             Case{{1, 1, 2, 2}, {1, 1, 2, 2}},
             Case{{0.5, 0.25, 1.2, 1.5}, {0, 0, 2, 2}},        // rounded out
             Case{{-3, -3, 5, 5}, {0, 0, 2, 2}},               // clipped at the top left
             Case{{3.5, 2.5, 10, 10}, {3, 2, 2, 2}},           // clipped at the bottom right
             Case{{3, 3, -2, -2}, {1, 1, 2, 2}},               // a negative size reads standardised
             Case{Rect::infinite(), {0, 0, 5, 4}},
             Case{{-big, 1, 2 * big, 1}, {0, 1, 5, 1}},
         }) {
        SCOPED_TRACE(testing::Message() << c.asked.origin.x << ", " << c.asked.origin.y << ", "
                                        << c.asked.size.width << ", " << c.asked.size.height);
        for (std::size_t bytesPerPixel : {4u, 3u}) {
            const auto source = numbered(bytesPerPixel);
            const auto crop = source->cropping(c.asked);
            ASSERT_TRUE(crop);
            ASSERT_EQ(crop->width(), static_cast<std::size_t>(c.expected.size.width));
            ASSERT_EQ(crop->height(), static_cast<std::size_t>(c.expected.size.height));
            EXPECT_EQ(crop->bytesPerRow(), crop->width() * bytesPerPixel);
            EXPECT_EQ(crop->bitsPerPixel(), source->bitsPerPixel());
            EXPECT_EQ(crop->bitmapInfo(), source->bitmapInfo());
            EXPECT_EQ(crop->colorSpace(), source->colorSpace());
            const auto x0 = static_cast<std::size_t>(c.expected.origin.x);
            const auto y0 = static_cast<std::size_t>(c.expected.origin.y);
            for (std::size_t y = 0; y < crop->height(); ++y)
                for (std::size_t x = 0; x < crop->width(); ++x)
                    ASSERT_EQ(pixelAt(*crop, x, y), pixelAt(*source, x0 + x, y0 + y)) << x << ", " << y;
        }
    }
}

TEST(ImageCropping, GivesNoImageWhenNothingIsLeft) {
    const auto source = numbered(4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Rect& asked : {
             Rect(1.5, 0, 0, 3),    // no width, though rounding out would give it one
             Rect(0, 2.5, 3, 0),    // no height
             Rect(5, 0, 2, 2),      // only touches the right edge
             Rect(-4, -4, 4, 4),    // only touches the top left corner
             Rect(10, 10, 1, 1),    // outside
             Rect::null(),
             Rect(nan, 0, 2, 2),
             Rect(0, 0, inf, 2),
         }) {
        EXPECT_FALSE(source->cropping(asked))
            << asked.origin.x << ", " << asked.origin.y << ", " << asked.size.width << ", " << asked.size.height;
    }
}

TEST(ImageCropping, CopiesPixelsSmallerThanAByteBitByBit) {
    // 1-bit grey, 12 × 2: row 0 is 1010 1100 0011, row 1 its inverse.
    std::vector<std::uint8_t> bytes = {0b10101100, 0b00110000, 0b01010011, 0b11000000};
    const auto source = Image::make(12, 2, 1, 1, 2, ColorSpace::deviceGray(), 0, std::move(bytes));
    ASSERT_TRUE(source);
    const auto crop = source->cropping(Rect(3, 0, 7, 2));  // bits 3…9
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->bytesPerRow(), 1u);
    EXPECT_EQ(crop->row(0)[0], 0b01100000);
    EXPECT_EQ(crop->row(1)[0], 0b10011110);
}

}  // namespace
