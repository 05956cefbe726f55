/*
 * Checks that a ui::Image's size in points is its bitmap's pixel size divided by its scale, with
 * width and height swapped for the quarter-turn orientations. It also checks that make refuses a
 * null bitmap or a zero scale, and that makeWithoutBitmap keeps the size it is given with no
 * bitmap.
 */
#include <gtest/gtest.h>

#include "platform/ui/Image.h"

namespace {

using Orientation = ui::Image::Orientation;

std::shared_ptr<const cg::Image> bitmap(std::size_t w, std::size_t h) {
    return cg::Image::make(w, h, 8, 32, w * 4, cg::ColorSpace::deviceRGB(), 8194,
                           std::vector<std::uint8_t>(w * h * 4));
}

TEST(UIImage, SizeInPointsFollowsScaleAndOrientation) {
    struct Case {
        Orientation orientation;
        double scale;
        cg::Size size;
    };
    // For example, 40 × 30 pixels at scale 4 give 10 × 7.5 points, and the left orientation at
    // scale 1 gives 30 × 40.
    for (const Case& c : {Case{Orientation::up, 1, {40, 30}}, Case{Orientation::down, 2, {20, 15}},
                          Case{Orientation::left, 1, {30, 40}}, Case{Orientation::rightMirrored, 2, {15, 20}},
                          Case{Orientation::upMirrored, 4, {10, 7.5}}}) {
        auto image = ui::Image::make(bitmap(40, 30), c.scale, c.orientation);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.size) << static_cast<int>(c.orientation);
        EXPECT_EQ(image->imageOrientation(), c.orientation);
        EXPECT_EQ(image->scale(), c.scale);
    }
    EXPECT_FALSE(ui::Image::make(nullptr));
    EXPECT_FALSE(ui::Image::make(bitmap(1, 1), 0));
    auto bare = ui::Image::makeWithoutBitmap({5, 6});
    EXPECT_EQ(bare->cgImage(), nullptr);
    EXPECT_EQ(bare->size(), (cg::Size{5, 6}));
}

}  // namespace
