/*
 * Checks that cg::Image::make keeps the layout, bitmap info and colour space it is given, and that
 * it returns null for layouts the byte buffer cannot hold. Also checks that the device colour
 * spaces come back as the same objects on every call.
 */
#include <gtest/gtest.h>

#include "platform/cg/Image.h"

namespace {

using cg::BitmapInfo;
using cg::ColorSpace;
using cg::Image;
using cg::ImageAlphaInfo;

TEST(Image, KeepsLayoutAndBitmapInfoAsGiven) {
    const std::uint32_t info = BitmapInfo::make(ImageAlphaInfo::premultipliedFirst, BitmapInfo::byteOrder32Big);
    // A 2 × 3 image has 12 bytes per row, of which 8 hold pixels and 4 are padding, so it needs 3
    // × 12 = 36 bytes.
    auto image = Image::make(2, 3, 8, 32, 12, ColorSpace::deviceRGB(), info, std::vector<std::uint8_t>(36, 7));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2u);
    EXPECT_EQ(image->height(), 3u);
    EXPECT_EQ(image->bytesPerRow(), 12u);
    EXPECT_EQ(image->bitmapInfo(), 0x4002u);
    EXPECT_EQ(image->alphaInfo(), ImageAlphaInfo::premultipliedFirst);
    EXPECT_EQ(image->byteOrder(), BitmapInfo::byteOrder32Big);
    EXPECT_EQ(image->colorSpace(), ColorSpace::deviceRGB());
    EXPECT_EQ(image->data().size(), 36u);
    // Row 2 starts 24 bytes in, and every byte of the buffer is 7.
    EXPECT_EQ(image->row(2)[0], 7);
    // The default order stays distinct from 32-bit big-endian.
    auto plain = Image::make(1, 1, 8, 32, 4, nullptr, 2, std::vector<std::uint8_t>(4));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->byteOrder(), BitmapInfo::byteOrderDefault);
    EXPECT_EQ(plain->colorSpace(), nullptr);
}

TEST(Image, RefusesImpossibleLayouts) {
    struct Case {
        std::size_t width, height, bpc, bpp, bytesPerRow, byteCount;
    };
    // Every case must make no image. A 2-pixel row needs 8 bytes, not 7. Two 8-byte rows need 16
    // bytes, not 15. 12 bits per pixel is not a whole number of 8-bit components. A width of
    // SIZE_MAX / 2 at 4 bytes per pixel exceeds size_t.
    for (const Case& c : {
             Case{0, 1, 8, 32, 4, 4},                    // zero width
             Case{1, 0, 8, 32, 4, 4},                    // zero height
             Case{2, 1, 8, 32, 7, 8},                    // row too short for the width
             Case{2, 2, 8, 32, 8, 15},                   // too few bytes
             Case{1, 1, 8, 12, 4, 4},                    // not whole components
             Case{SIZE_MAX / 2, 2, 8, 32, SIZE_MAX / 2, 8},  // overflowing sizes
         }) {
        EXPECT_FALSE(Image::make(c.width, c.height, c.bpc, c.bpp, c.bytesPerRow, ColorSpace::deviceRGB(), 1,
                                 std::vector<std::uint8_t>(c.byteCount)))
            << c.width << "x" << c.height << " bpr " << c.bytesPerRow;
    }
}

TEST(ColorSpace, DeviceSpacesAreSharedObjects) {
    // EXPECT_EQ compares the pointers, so repeated calls must return the same object, not just
    // equal ones.
    EXPECT_EQ(ColorSpace::deviceRGB(), ColorSpace::deviceRGB());
    EXPECT_EQ(ColorSpace::deviceRGB()->numberOfComponents(), 3u);
    EXPECT_EQ(ColorSpace::deviceGray()->model(), ColorSpace::Model::monochrome);
    EXPECT_NE(ColorSpace::deviceRGB(), ColorSpace::deviceGray());
}

}  // namespace
