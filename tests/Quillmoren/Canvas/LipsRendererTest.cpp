#include <gtest/gtest.h>

#include "Quillmoren/Canvas/Renderers/LipsRenderer.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using quillmoren::LipsRenderer;
using Image = qmtest::WarpImage;

using LipsRendererTest = qmtest::WarpRendererTest;

// The lips' centre arrives measured from the image's bottom edge, the
// direction in which the canvas's textures store their rows.
TEST_F(LipsRendererTest, TheLipsFillOutAroundACentreMeasuredFromTheBottom) {
    auto renderer = std::make_shared<LipsRenderer>(context);
    const int width = 100, height = 80, x = 45, fromBottom = 25;
    const Image source = qmtest::dot(width, height, x, fromBottom, 4);
    auto target = texture(width, height);
    renderer->renderToTexture(target, texture(source), true, {(x + 0.5) / width, (fromBottom + 0.5) / height},
                              {0.3, 0.2}, 1.0, 0.02, 1.0);
    const auto before = qmtest::darkPixels(source), after = qmtest::darkPixels(imageOf(*target));
    EXPECT_GT(after.count, before.count * 3 / 2);
    EXPECT_NEAR(after.x, x + 0.5, 0.25);
    EXPECT_NEAR(after.row, fromBottom + 0.5, 0.25);
}

}  // namespace
