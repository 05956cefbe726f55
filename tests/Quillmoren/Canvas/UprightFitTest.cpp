#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Quillmoren/Canvas/Shared/UprightFit.h"
#include "platform/testing/PixelFormats.h"
#include "platform/ui/GraphicsImageContext.h"

namespace {

using Orientation = ui::Image::Orientation;
using quillmoren::drawnUpright;

// Shading with a hard edge across it, so that a tap off by a pixel or a
// weight off by a step shows.
std::shared_ptr<const cg::Image> shaded(std::size_t width, std::size_t height) {
    std::vector<qmtest::Rgba> colours;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            colours.push_back({static_cast<int>(x * 255 / width), static_cast<int>(y * 255 / height),
                               x + y < width / 2 ? 250 : 20, 255});
    return qmtest::makeImage(qmtest::drawableFormats()[3], width, height, colours);
}

// The image drawn into an image context of `size` points at scale 1.
std::shared_ptr<const cg::Image> drawnThroughAContext(const ui::Image& image, cg::Size size) {
    ui::graphicsBeginImageContext(size, false, 1);
    image.draw({{0, 0}, size});
    const auto drawn = ui::graphicsGetImageFromCurrentImageContext();
    ui::graphicsEndImageContext();
    return drawn ? drawn->cgImage() : nullptr;
}

int largestDifference(const cg::Image& a, const cg::Image& b) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    int largest = 0;
    for (std::size_t y = 0; y < std::min(a.height(), b.height()); ++y)
        for (std::size_t i = 0; i < std::min(a.width(), b.width()) * 4; ++i)
            largest = std::max(largest, std::abs(a.row(y)[i] - b.row(y)[i]));
    return largest;
}

// Drawn from the stored pixels in each orientation, the result is the one
// drawn from an upright copy, to the byte: shrunk, enlarged, and at a size
// that covers its last column and row in part. And it is the picture an
// image context draws, within its rounding. At its own size and scale it
// is that upright copy.
TEST(UprightFit, EachOrientationDrawsWhatItsUprightCopyDraws) {
    const auto stored = shaded(23, 17);
    const Orientation orientations[] = {Orientation::up,         Orientation::down,        Orientation::left,
                                        Orientation::right,      Orientation::upMirrored,  Orientation::downMirrored,
                                        Orientation::leftMirrored, Orientation::rightMirrored};
    for (const Orientation orientation : orientations) {
        const auto image = ui::Image::make(stored, 1, orientation);
        const auto upright = ui::Image::make(image->uprightBitmap(), 1);
        ASSERT_TRUE(upright);
        // Turned at its own size and scale, the copy is the context's, exactly.
        const auto copy = quillmoren::uprightCopy(*ui::Image::make(stored, 2, orientation));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->scale(), 2);
        EXPECT_EQ(copy->imageOrientation(), Orientation::up);
        EXPECT_EQ(largestDifference(*copy->cgImage(), *upright->cgImage()), 0);
        const cg::Size shown = image->size();
        for (const double factor : {0.61, 0.5, 1.0, 2.37}) {
            SCOPED_TRACE(testing::Message() << "orientation " << static_cast<int>(orientation) << ", × " << factor);
            const cg::Size size{shown.width * factor, shown.height * factor};
            const auto direct = drawnUpright(*image, size);
            const auto fromCopy = drawnUpright(*upright, size);
            ASSERT_TRUE(direct && fromCopy);
            EXPECT_EQ(direct->width(), static_cast<std::size_t>(std::ceil(size.width)));
            EXPECT_EQ(direct->height(), static_cast<std::size_t>(std::ceil(size.height)));
            EXPECT_EQ(largestDifference(*direct, *fromCopy), 0);
            EXPECT_LE(largestDifference(*direct, *drawnThroughAContext(*image, size)), 2);
        }
    }
}

// Whole-pixel sizes copy the stored pixels exactly; bitmaps of another
// layout, and sizes without pixels or beyond any bitmap's, are left to an
// image context.
TEST(UprightFit, AtItsOwnSizeItCopiesAndOtherLayoutsAreNotItsOwn) {
    const auto stored = shaded(5, 3);
    const auto turned = drawnUpright(*ui::Image::make(stored, 1, Orientation::right), {3, 5});
    ASSERT_TRUE(turned);
    for (std::size_t y = 0; y < 5; ++y)
        for (std::size_t x = 0; x < 3; ++x)
            EXPECT_EQ(qmtest::pixelBytes(*turned, x, y), qmtest::pixelBytes(*stored, y, 2 - x));
    const auto rgba = qmtest::numbered(4, 4, 0, static_cast<std::uint32_t>(cg::ImageAlphaInfo::premultipliedLast));
    EXPECT_FALSE(drawnUpright(*ui::Image::make(rgba), {2, 2}));
    for (const cg::Size nothing : {cg::Size{0, 2}, cg::Size{2, -1}, cg::Size{1e300, 2}, cg::Size{2, NAN}})
        EXPECT_FALSE(drawnUpright(*ui::Image::make(stored), nothing));
}

}  // namespace
