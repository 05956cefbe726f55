#include <gtest/gtest.h>

#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using quillmoren::SlimRenderer;
using Image = qmtest::WarpImage;

using SlimRendererTest = qmtest::WarpRendererTest;

// Lines at 0.3 and 0.7 of a 200-column image, 5 % narrower: 190 columns. Left
// of the band the columns are the source's; right of it they are the source's
// moved left by the 10 removed columns; the band is squeezed, never folded.
TEST_F(SlimRendererTest, TheBandBetweenTheLinesTakesTheSqueeze) {
    auto renderer = std::make_shared<SlimRenderer>(context);
    const int width = 200, height = 4;
    Image source(width, height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) source.set(x, row, static_cast<std::uint8_t>(x), 90, 90);
    }
    auto target = texture(static_cast<int>(width * 0.95), height);
    ASSERT_EQ(target->width(), 190u);
    renderer->renderToTexture(target, texture(source), true, 0.3, 0.7, 0.95);
    const Image result = imageOf(*target);
    auto columnAt = [&](int x) { return static_cast<int>(result.at(x, 1)[0]); };
    for (int x = 0; x < 50; ++x) EXPECT_NEAR(columnAt(x), x, 1) << "left of the band, column " << x;
    for (int x = 140; x < 190; ++x) EXPECT_NEAR(columnAt(x), x + 10, 1) << "right of the band, column " << x;
    EXPECT_NEAR(columnAt(95), 100, 1.5);
    for (int x = 1; x < 190; ++x) EXPECT_GT(columnAt(x), columnAt(x - 1) - 1) << "no fold at column " << x;
}

}  // namespace
