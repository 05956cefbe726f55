/*
 * Tests the ui graphics image-context stack. Begin pushes a context sized in points times scale,
 * the get-image call snapshots the current context, and end pops it, so nested contexts bring back
 * the outer one. The checks cover how fractional sizes become whole pixels, which bitmap format
 * each opacity gets, and that point coordinates run top down. They also check that drawing an
 * oriented image into a context gives upright pixels for every EXIF orientation and every readable
 * source layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/PixelFormats.h"
#include "platform/ui/GraphicsImageContext.h"

namespace {

using Orientation = ui::Image::Orientation;

using qmtest::numbered;

// Packs the four stored bytes of pixel (x, y) with byte 0 lowest, so the value does not depend on
// host byte order; it reads 4 bytes per pixel from the start of row y.
std::uint32_t pixel(const cg::Image& image, std::size_t x, std::size_t y) {
    const std::uint8_t* p = image.row(y) + x * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

TEST(ImageContext, SizesRoundUpToWholePixelsAndFormatsFollowOpacity) {
    EXPECT_EQ(ui::graphicsGetCurrentContext(), nullptr);
    // 2.5 × 1.2 points at scale 2 is 5 × 2.4 pixels; the height rounds up to 3, and the image's
    // point size is then 3 / 2 = 1.5 rather than the 1.2 asked for.
    ui::graphicsBeginImageContext({2.5, 1.2}, false, 2);
    auto image = ui::graphicsGetImageFromCurrentImageContext();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->cgImage()->width(), 5u);
    EXPECT_EQ(image->cgImage()->height(), 3u);
    EXPECT_EQ(image->size(), (cg::Size{2.5, 1.5}));
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_EQ(image->imageOrientation(), Orientation::up);
    EXPECT_EQ(image->cgImage()->bitmapInfo(), 8194u);
    // Pixel (4, 2) is the bottom-right pixel, so it also shows that the rounded-up third row
    // exists.
    EXPECT_EQ(pixel(*image->cgImage(), 4, 2), 0u);  // transparent

    // A nested opaque context: black, with its first (little-endian) byte skipped.
    ui::graphicsBeginImageContext({3, 2}, true, 1);
    auto opaque = ui::graphicsGetImageFromCurrentImageContext();
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->cgImage()->bitmapInfo(), 8198u);
    // Only the highest packed byte, p[3], is 0xFF, so all three colour bytes are zero.
    EXPECT_EQ(pixel(*opaque->cgImage(), 2, 1), 0xFF000000u);
    ui::graphicsEndImageContext();
    // Ending the inner context makes the 5-pixel-wide outer one current again, so contexts behave
    // as a stack.
    EXPECT_EQ(ui::graphicsGetImageFromCurrentImageContext()->cgImage()->width(), 5u);
    ui::graphicsEndImageContext();
    EXPECT_EQ(ui::graphicsGetCurrentContext(), nullptr);

    // No pixels: no context and no image, but the context still has to end.
    ui::graphicsBeginImageContext({0, 10}, false, 1);
    EXPECT_EQ(ui::graphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(ui::graphicsGetImageFromCurrentImageContext(), nullptr);
    ui::graphicsEndImageContext();
}

TEST(ImageContext, CoordinatesRunTopDownInPoints) {
    ui::graphicsBeginImageContext({3, 2}, false, 2);
    // At scale 2 the point rect (1, 0, 1, 1) covers pixels x 2–3 and y 0–1 of a 6 × 4 bitmap; y 0
    // being the top row shows that y grows downward.
    ui::Image::make(numbered(1, 1))->draw(cg::Rect(1, 0, 1, 1));  // second point of the top row
    auto image = ui::graphicsGetImageFromCurrentImageContext();
    ui::graphicsEndImageContext();
    ASSERT_TRUE(image);
    // The expected colour comes from a second call to numbered(1, 1), so this relies on it giving
    // the same pixel each time.
    const std::uint32_t drawn = pixel(*numbered(1, 1), 0, 0);
    for (std::size_t y = 0; y < 4; ++y)
        for (std::size_t x = 0; x < 6; ++x)
            EXPECT_EQ(pixel(*image->cgImage(), x, y), (x >= 2 && x < 4 && y < 2) ? drawn : 0u) << x << "," << y;
}

// Drawing an oriented image shows it upright, pixel for pixel, from a bitmap
// of any layout into an image context with or without alpha: stored pixel
// (c, r) of a w × h bitmap lands where its EXIF orientation says.
TEST(ImageContext, DrawingAppliesEachOrientationExactly) {
    // Width and height differ so that the four orientations that swap axes give a 2 × 3 upright
    // image, and a transpose that forgot the swap would fail.
    const std::size_t w = 3, h = 2;
    struct Case {
        Orientation orientation;
        // For right, stored (0, 0) goes to (h - 1 - 0, 0) = (1, 0), the top-right corner of the 2
        // × 3 upright image.
        std::pair<std::size_t, std::size_t> (*place)(std::size_t c, std::size_t r);
    };
    const Case cases[] = {
        {Orientation::up, [](std::size_t c, std::size_t r) { return std::pair{c, r}; }},
        {Orientation::upMirrored, [](std::size_t c, std::size_t r) { return std::pair{w - 1 - c, r}; }},
        {Orientation::down, [](std::size_t c, std::size_t r) { return std::pair{w - 1 - c, h - 1 - r}; }},
        {Orientation::downMirrored, [](std::size_t c, std::size_t r) { return std::pair{c, h - 1 - r}; }},
        {Orientation::leftMirrored, [](std::size_t c, std::size_t r) { return std::pair{r, c}; }},
        {Orientation::right, [](std::size_t c, std::size_t r) { return std::pair{h - 1 - r, c}; }},
        {Orientation::rightMirrored, [](std::size_t c, std::size_t r) { return std::pair{h - 1 - r, w - 1 - c}; }},
        {Orientation::left, [](std::size_t c, std::size_t r) { return std::pair{r, w - 1 - c}; }},
    };
    // The layouts of the transparent and the opaque image context.
    const qmtest::PixelFormat& transparent = qmtest::drawableFormats()[3];
    const qmtest::PixelFormat& opaque = qmtest::drawableFormats()[6];
    ASSERT_EQ(transparent.bitmapInfo, 8194u);
    ASSERT_EQ(opaque.bitmapInfo, 8198u);
    // Each source pixel gets a distinct colour (grey for grey formats), so every placement can be
    // told apart from every other one.
    for (const qmtest::PixelFormat& format : qmtest::readableFormats()) {
        const std::vector<qmtest::Rgba> colours = qmtest::distinctColours(w * h, format.gray);
        const auto bitmap = qmtest::makeImage(format, w, h, colours, 2);
        ASSERT_TRUE(bitmap);
        for (const qmtest::PixelFormat* context : {&transparent, &opaque}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(format.name + " into " + context->name + ", orientation " +
                             std::to_string(static_cast<int>(c.orientation)));
                auto image = ui::Image::make(bitmap, 1, c.orientation);
                // The context takes image->size(), the upright size, so for swapped orientations
                // it is 2 × 3 rather than 3 × 2.
                ui::graphicsBeginImageContext(image->size(), context == &opaque, 1);
                image->draw(cg::Rect({0, 0}, image->size()));
                auto upright = ui::graphicsGetImageFromCurrentImageContext();
                ui::graphicsEndImageContext();
                ASSERT_TRUE(upright);
                for (std::size_t r = 0; r < h; ++r) {
                    for (std::size_t col = 0; col < w; ++col) {
                        const auto [x, y] = c.place(col, r);
                        // The expected bytes are built in the context's own layout by bytesOf, so
                        // the comparison is exact, with no tolerance.
                        ASSERT_EQ(qmtest::pixelBytes(*upright->cgImage(), x, y),
                                  qmtest::bytesOf(*context, colours[r * w + col]))
                            << col << "," << r;
                    }
                }
            }
        }
    }
}

}  // namespace
