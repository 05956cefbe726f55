/*
 * Tests ShrinkRendererNew on the warp fixture's context. One test checks that a dark dot under the
 * brush shrinks in place. The other checks how the renderer's two vertex buffers are filled.
 */
#include <gtest/gtest.h>

#include "Quillmoren/Canvas/ShrinkRendererNew.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using quillmoren::ShrinkRendererNew;
using Image = qmtest::WarpImage;

class ShrinkRendererNewTest : public qmtest::WarpRendererTest {
protected:
    std::shared_ptr<ShrinkRendererNew> renderer = std::make_shared<ShrinkRendererNew>(context);
};

// The brush's centre arrives measured from the image's top; the stroke
// texture keeps the image bottom-up.
TEST_F(ShrinkRendererNewTest, ShrinksTheImageUnderTheBrushAboutItsCentre) {
    // The dot's row counted from the bottom is 60 − 1 − 15 = 44, while the brush centre is passed
    // top-measured as (60.5 / 90, 15.5 / 60).
    const int width = 90, height = 60, x = 60, fromTop = 15, row = height - 1 - fromTop;
    const Image source = qmtest::dot(width, height, x, row, 4);
    auto target = texture(width, height);
    renderer->renderToTexture(target, texture(source), true, {(x + 0.5) / width, (fromTop + 0.5) / height},
                              0.2, 1.0);
    const auto before = qmtest::darkPixels(source), after = qmtest::darkPixels(imageOf(*target));
    // Fewer than two thirds of the dark pixels remain, and their centre stays within a quarter
    // pixel of the dot's centre, so the shrink does not shift it.
    EXPECT_LT(after.count, before.count * 2 / 3);
    EXPECT_NEAR(after.x, x + 0.5, 0.25);
    EXPECT_NEAR(after.row, row + 0.5, 0.25);
}

// Its texture pass fits the firstVertexBuffer; the other one keeps the full quad.
TEST_F(ShrinkRendererNewTest, TheTexturePassFitsItsOwnVertexBuffer) {
    // A 100 × 50 source in a 100 × 100 target fits at full width and half height.
    renderer->renderToTexture(texture(100, 100), texture(qmtest::gradient(100, 50)), true, {0.5, 0.5}, 0.2,
                              0.5);
    const auto* fitted =
        static_cast<const quillmoren::quad::Float2*>(renderer->firstVertexBuffer->contents());
    const auto* other =
        static_cast<const quillmoren::quad::Float2*>(renderer->secondVertexBuffer->contents());
    EXPECT_FLOAT_EQ(fitted[0].x, -1.0f);
    // 50 / 100 gives the fitted quad's top at y = 0.5, while the full quad keeps y = 1.
    EXPECT_FLOAT_EQ(fitted[0].y, 0.5f);
    EXPECT_FLOAT_EQ(other[0].y, 1.0f);
}

}  // namespace
