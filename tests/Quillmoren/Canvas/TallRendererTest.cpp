#include <gtest/gtest.h>

#include <cmath>

#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using quillmoren::SlimRenderer;
using quillmoren::TallRenderer;
using Image = qmtest::WarpImage;

using TallRendererTest = qmtest::WarpRendererTest;

// Rows numbered from the image's top in green (and blue, for a second check).
Image numberedRows(int width, int height) {
    Image image(width, height);
    for (int row = 0; row < height; ++row) {
        const int fromTop = height - 1 - row;
        for (int x = 0; x < width; ++x)
            image.set(x, row, static_cast<std::uint8_t>(fromTop), static_cast<std::uint8_t>(fromTop), 90);
    }
    return image;
}

// Lines at 0.3 and 0.7 of a 200-row image, 5 % taller: the commit is 210 rows,
// top-down. Above the band the rows are the source's; below it they are the
// source's moved down by the 10 new rows; the band in between is stretched.
TEST_F(TallRendererTest, TheBandBetweenTheLinesTakesTheStretch) {
    auto renderer = std::make_shared<TallRenderer>(context);
    const int width = 6, height = 200;
    const double amount = 1.05;
    const Image source = numberedRows(width, height);
    auto target = texture(width, static_cast<int>(height * amount));
    ASSERT_EQ(target->height(), 210u);
    renderer->renderToTexture(target, texture(source), false, 0.3, 0.7, amount);
    const Image result = imageOf(*target);  // top-down
    auto rowAt = [&](int fromTop) { return static_cast<int>(result.at(width / 2, fromTop)[1]); };
    for (int j = 0; j < 50; ++j) EXPECT_NEAR(rowAt(j), j, 1) << "above the band, row " << j;
    for (int j = 160; j < 210; ++j) EXPECT_NEAR(rowAt(j), j - 10, 1) << "below the band, row " << j;
    // The band's middle shows the band's middle, spread 90 rows for 80.
    EXPECT_NEAR(rowAt(105), 100, 1.5);
    for (int j = 1; j < 210; ++j) EXPECT_GE(rowAt(j), rowAt(j - 1)) << "no fold at row " << j;
}

// The stretched fit: the quad takes the proportions of the stretched image,
// so a texture pass into the target the canvas makes fills it.
TEST_F(TallRendererTest, TheStretchedFitFillsTheTarget) {
    auto tall = std::make_shared<TallRenderer>(context);
    auto slim = std::make_shared<SlimRenderer>(context);
    struct Case {
        const char* name;
        bool isTall;
        double sourceWidth, sourceHeight, targetWidth, targetHeight, amount;
        float sx, sy;
    } cases[] = {
        {"tall at rest", true, 1000, 1000, 1000, 1000, 1.0, 1.0f, 1.0f},
        {"tall preview 1.05", true, 1000, 1000, 1000, 1000, 1.05, static_cast<float>(1 / 1.05), 1.0f},
        {"slim preview 0.95", false, 1000, 1000, 1000, 1000, 0.95, 0.95f, 1.0f},
        {"tall bake 1.05", true, 1000, 800, 1000, std::trunc(800 * 1.05), 1.05, 1.0f, 1.0f},
        {"slim commit 0.75", false, 1000, 1333, std::trunc(1000 * 0.75), 1333, 0.75, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        auto& buffer = c.isTall ? *tall->firstVertexBuffer : *slim->firstVertexBuffer;
        if (c.isTall) {
            tall->fitVertices(buffer, c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight, c.amount);
        } else {
            slim->fitVertices(buffer, c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight, c.amount);
        }
        const auto* p = static_cast<const quillmoren::quad::Float2*>(buffer.contents());
        EXPECT_NEAR(p[3].x, c.sx, 1e-5f) << c.name;
        EXPECT_NEAR(p[3].y, c.sy, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(p[1].x, -p[3].x) << c.name;
        EXPECT_FLOAT_EQ(p[1].y, -p[3].y) << c.name;
    }
    // A bake of an evenly grey 100 × 80 image 5 % shorter: no black row, and
    // black at most in a column at each side (from the truncated size).
    const Image grey = qmtest::dot(100, 80, -10, -10, 1);
    for (bool isTall : {true, false}) {
        auto target =
            isTall ? texture(100, static_cast<int>(80 * 0.95)) : texture(static_cast<int>(100 * 0.95), 80);
        if (isTall) {
            tall->renderToTexture(target, texture(grey), true, 0.3, 0.7, 0.95);
        } else {
            slim->renderToTexture(target, texture(grey), true, 0.3, 0.7, 0.95);
        }
        const Image result = imageOf(*target);
        for (int row = 0; row < result.height; ++row) {
            for (int x = 1; x + 1 < result.width; ++x) {
                ASSERT_EQ(result.at(x, row)[1], 160)
                    << (isTall ? "tall" : "slim") << " at " << x << ", " << row;
            }
        }
    }
}

}  // namespace
