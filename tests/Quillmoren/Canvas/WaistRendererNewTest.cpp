#include <gtest/gtest.h>

#include <numbers>

#include "Quillmoren/Canvas/Renderers/HipsRendererNew.h"
#include "Quillmoren/Canvas/Renderers/WaistRendererNew.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using quillmoren::HipsRendererNew;
using quillmoren::WaistRendererNew;
using Image = qmtest::WarpImage;

using WaistRendererNewTest = qmtest::WarpRendererTest;

// The box's centre arrives measured from the image's top: a box a quarter of
// the way down changes the rows three quarters of the way along the
// bottom-up texture.
TEST_F(WaistRendererNewTest, TheBoxIsPlacedFromTheTop) {
    auto renderer = std::make_shared<WaistRendererNew>(context);
    const int width = 120, height = 120;
    const Image source = qmtest::gradient(width, height);
    auto target = texture(width, height);
    renderer->renderToTexture(target, texture(source), true, {0.4, 0.25}, {0.3, 0.3}, 0.0, 1.0, 0.0, 1.0);
    const auto changed = qmtest::changedPixels(source, imageOf(*target));
    EXPECT_GT(changed.count, 200);
    EXPECT_NEAR(changed.x, 0.4 * width, 1.0);
    EXPECT_NEAR(changed.row, 0.75 * height, 1.0);
}

// A long, flat box turned clockwise on screen runs from the upper left to the
// lower right of the picture; turned the other way, from the lower left. The
// hips share the code path.
TEST_F(WaistRendererNewTest, ATurnedBoxFollowsItsRotation) {
    const int size = 120;
    const Image source = qmtest::gradient(size, size);
    using Pass = std::function<void(std::shared_ptr<mtl::Texture>, double)>;
    const std::pair<const char*, Pass> renderers[] = {
        {"waist",
         [&](auto target, double angle) {
             std::make_shared<WaistRendererNew>(context)->renderToTexture(
                 target, texture(source), true, {0.5, 0.5}, {0.3, 0.08}, angle, 1.0, 0.0, 1.0);
         }},
        {"hips",
         [&](auto target, double angle) {
             std::make_shared<HipsRendererNew>(context)->renderToTexture(
                 target, texture(source), true, {0.5, 0.5}, {0.3, 0.08}, angle, 1.0, 0.0, 1.0);
         }},
    };
    for (const auto& [name, pass] : renderers) {
        for (double angle : {std::numbers::pi / 4, -std::numbers::pi / 4}) {
            auto target = texture(size, size);
            pass(target, angle);
            const Image after = imageOf(*target);
            // Covariance of x and the distance from the image's top over the changed pixels.
            double sx = 0, sy = 0, sxy = 0;
            int n = 0;
            for (int row = 0; row < size; ++row) {
                for (int x = 0; x < size; ++x) {
                    if (std::abs(after.at(x, row)[0] - source.at(x, row)[0]) +
                            std::abs(after.at(x, row)[1] - source.at(x, row)[1]) <=
                        2) {
                        continue;
                    }
                    const double fromTop = size - 1 - row;
                    sx += x, sy += fromTop, sxy += x * fromTop, ++n;
                }
            }
            ASSERT_GT(n, 100) << name;
            const double covariance = sxy / n - (sx / n) * (sy / n);
            if (angle > 0) {
                EXPECT_GT(covariance, 50.0) << name << ": clockwise";
            } else {
                EXPECT_LT(covariance, -50.0) << name << ": counter-clockwise";
            }
        }
    }
}

}  // namespace
