/*
 * Tests scaledToFit, which returns the very image when no side exceeds the maximum. Otherwise it
 * redraws the image upright at scale 1, with the longer side at the maximum and fractional sides
 * rounded up. Also tests normalizedOrientation, which redraws a bitmap as four-byte B, G, R, A
 * with rotations applied and mirrored orientations left as stored. It returns nothing for an image
 * without a bitmap, without a colour space, or in grey.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillmoren/Canvas/Shared/ImageHelpers.h"
#include "platform/testing/PixelFormats.h"

namespace {

using Orientation = ui::Image::Orientation;
using quillmoren::normalizedOrientation;
using quillmoren::scaledToFit;

using qmtest::numbered;
using qmtest::pixelBytes;

TEST(ScaledToFit, ShrinksOnlyImagesWithASideOverTheMaximum) {
    struct Case {
        cg::Size size;
        bool same;
        cg::Size fitted;
    };
    // Worked cases: 5000 × 2500 scales by 0.8 to 4000 × 2000, and 3000 × 6000 scales by 2/3 to
    // 2000 × 4000. A side of exactly 4000 is kept, so the maximum is inclusive.
    for (const Case& c : {Case{{5000, 2500}, false, {4000, 2000}}, Case{{4000, 3000}, true, {4000, 3000}},
                          Case{{3000, 6000}, false, {2000, 4000}}, Case{{4000, 4000}, true, {4000, 4000}}}) {
        SCOPED_TRACE(testing::PrintToString(c.size));
        // A bitmap a hundredth of the size, shown at scale 0.01.
        auto bitmap = numbered(static_cast<std::size_t>(c.size.width / 100),
                               static_cast<std::size_t>(c.size.height / 100),
                               static_cast<std::size_t>(c.size.width / 100) * 4);
        auto image = ui::Image::make(bitmap, 0.01);
        auto result = scaledToFit(image, 4000);
        ASSERT_TRUE(result);
        // Pointer comparison: an unchanged image is the same object, not a redrawn copy.
        EXPECT_EQ(result == image, c.same);
        EXPECT_EQ(result->size(), c.fitted);
        if (c.same) continue;
        // A resized result has scale 1, so its point width equals the pixel width checked below.
        EXPECT_EQ(result->scale(), 1.0);
        EXPECT_EQ(result->imageOrientation(), Orientation::up);
        EXPECT_EQ(result->cgImage()->width(), static_cast<std::size_t>(c.fitted.width));
    }
}

TEST(ScaledToFit, DrawsTheImageUprightAndRoundsFractionalSidesUp) {
    // 2 × 1 pixels shown turned clockwise: 1 × 2 points upright, 10 × 20 at scale 0.1.
    auto image = ui::Image::make(numbered(2, 1, 8), 0.1, Orientation::right);
    // Upright the image is 10 × 20 points. The longer side is over 15, so the factor is 0.75,
    // giving 7.5 × 15, and the width rounds up to 8.
    auto result = scaledToFit(image, 15);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), (cg::Size{8, 15}));  // 7.5 wide, rounded up to whole pixels
    EXPECT_EQ(result->cgImage()->height(), 15u);
    // The stored left pixel is on top once the image is upright.
    EXPECT_EQ(pixelBytes(*result->cgImage(), 3, 2), pixelBytes(*image->cgImage(), 0, 0));
    EXPECT_EQ(pixelBytes(*result->cgImage(), 3, 12), pixelBytes(*image->cgImage(), 1, 0));
}

// Every colour layout of a bitmap, each orientation: the result is B, G, R, A
// premultiplied, and every pixel lands exactly where the orientation says.
TEST(NormalizedOrientation, RedrawsTheBitmapWithTheOrientationApplied) {
    // The stride minus the row's pixel bytes is passed to makeImage; at four bytes per pixel that
    // is 20 − 16 = 4.
    const std::size_t w = 4, h = 3, stride = 20;
    struct Case {
        Orientation orientation;
        std::size_t width, height, stride;
        // Maps a source column and row to where that pixel must appear in the result.
        std::pair<std::size_t, std::size_t> (*place)(std::size_t c, std::size_t r);
    };
    const Case cases[] = {
        {Orientation::up, w, h, stride, [](std::size_t c, std::size_t r) { return std::pair{c, r}; }},
        {Orientation::down, w, h, stride,
         [](std::size_t c, std::size_t r) { return std::pair{w - 1 - c, h - 1 - r}; }},
        {Orientation::left, h, w, h * 4, [](std::size_t c, std::size_t r) { return std::pair{r, w - 1 - c}; }},
        {Orientation::right, h, w, h * 4, [](std::size_t c, std::size_t r) { return std::pair{h - 1 - r, c}; }},
        // Mirrored orientations are drawn as stored.
        {Orientation::upMirrored, w, h, stride, [](std::size_t c, std::size_t r) { return std::pair{c, r}; }},
        {Orientation::downMirrored, w, h, stride, [](std::size_t c, std::size_t r) { return std::pair{c, r}; }},
        {Orientation::leftMirrored, w, h, stride, [](std::size_t c, std::size_t r) { return std::pair{c, r}; }},
        {Orientation::rightMirrored, w, h, stride, [](std::size_t c, std::size_t r) { return std::pair{c, r}; }},
    };
    const qmtest::PixelFormat& bgra = qmtest::drawableFormats()[3];
    for (const qmtest::PixelFormat& format : qmtest::readableFormats()) {
        // Grey formats are skipped here; the next test checks that they are refused.
        if (format.gray) continue;  // refused: see below
        // One distinct colour per pixel, so any misplaced pixel shows up as a mismatch.
        const auto colours = qmtest::distinctColours(w * h);
        const auto bitmap = qmtest::makeImage(format, w, h, colours, stride - w * format.bytes());
        ASSERT_TRUE(bitmap);
        for (const Case& c : cases) {
            SCOPED_TRACE(format.name + ", orientation " + std::to_string(static_cast<int>(c.orientation)));
            // The image is shown at scale 2, yet the expected sizes are in bitmap pixels: the
            // scale does not resize the result.
            auto result = normalizedOrientation(ui::Image::make(bitmap, 2, c.orientation));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->width(), c.width);
            EXPECT_EQ(result->height(), c.height);
            EXPECT_EQ(result->bytesPerRow(), c.stride);
            // Every readable colour format comes back with this same bitmap-info number.
            EXPECT_EQ(result->bitmapInfo(), 8194u);
            for (std::size_t r = 0; r < h; ++r) {
                for (std::size_t col = 0; col < w; ++col) {
                    const auto [x, y] = c.place(col, r);
                    // Expected bytes are the source colour laid out in the bgra drawable format.
                    ASSERT_EQ(pixelBytes(*result, x, y), qmtest::bytesOf(bgra, colours[r * w + col]))
                        << col << "," << r;
                }
            }
        }
    }
}

TEST(NormalizedOrientation, ConvertsToBGRAAndRefusesWhatItCannotDraw) {
    // Premultiplied RGBA comes back as B, G, R, A.
    auto rgba = cg::Image::make(1, 1, 8, 32, 4, cg::ColorSpace::deviceRGB(), 1, {10, 20, 30, 255});
    auto result = normalizedOrientation(ui::Image::make(rgba));
    ASSERT_TRUE(result);
    // The stored bytes 10, 20, 30, 255 come back with the first and third swapped.
    EXPECT_EQ(pixelBytes(*result, 0, 0), (std::vector<std::uint8_t>{30, 20, 10, 255}));

    EXPECT_FALSE(normalizedOrientation(ui::Image::makeWithoutBitmap({4, 4})));
    // This bitmap carries the same info number as the results but no colour space, and it is still
    // refused.
    auto noSpace = cg::Image::make(1, 1, 8, 32, 4, nullptr, 8194, {1, 2, 3, 255});
    EXPECT_FALSE(normalizedOrientation(ui::Image::make(noSpace)));
    // A grey bitmap cannot take the four-byte layout.
    auto gray = cg::Image::make(2, 2, 8, 8, 2, cg::ColorSpace::deviceGray(), 0, {1, 2, 3, 4});
    EXPECT_FALSE(normalizedOrientation(ui::Image::make(gray)));
}

}  // namespace
