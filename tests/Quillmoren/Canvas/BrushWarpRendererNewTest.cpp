#include <gtest/gtest.h>

#include "Quillmoren/Canvas/Renderers/GrowRendererNew.h"
#include "Quillmoren/Canvas/Renderers/ShrinkRendererNew.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using Image = qmtest::WarpImage;
using quillmoren::GrowRendererNew;
using quillmoren::ShrinkRendererNew;

// What sets the two brushes apart: which way the dots under them change,
// and which of the two vertex buffers their texture pass fits.
template <typename Renderer>
struct Brush;
template <>
struct Brush<GrowRendererNew> {
    static bool changedAsItShould(int before, int after) { return after > before * 3 / 2; }
    static const mtl::Buffer& fitted(const GrowRendererNew& r) { return *r.secondVertexBuffer; }
    static const mtl::Buffer& other(const GrowRendererNew& r) { return *r.firstVertexBuffer; }
};
template <>
struct Brush<ShrinkRendererNew> {
    static bool changedAsItShould(int before, int after) { return after < before * 2 / 3; }
    static const mtl::Buffer& fitted(const ShrinkRendererNew& r) { return *r.firstVertexBuffer; }
    static const mtl::Buffer& other(const ShrinkRendererNew& r) { return *r.secondVertexBuffer; }
};

template <typename Renderer>
class BrushWarpRendererNewTest : public qmtest::WarpRendererTest {
protected:
    std::shared_ptr<Renderer> renderer = std::make_shared<Renderer>(context);
};
using Brushes = ::testing::Types<GrowRendererNew, ShrinkRendererNew>;
TYPED_TEST_SUITE(BrushWarpRendererNewTest, Brushes);

// The brush's centre arrives measured from the image's top; the stroke
// texture keeps the image bottom-up. The change stays centred on the brush.
TYPED_TEST(BrushWarpRendererNewTest, ChangesTheImageUnderTheBrushAboutItsCentre) {
    const int width = 90, height = 60, x = 60, fromTop = 15, row = height - 1 - fromTop;
    const Image source = qmtest::dot(width, height, x, row, 4);
    auto target = this->texture(width, height);
    this->renderer->renderToTexture(target, this->texture(source), true,
                                    {(x + 0.5) / width, (fromTop + 0.5) / height}, 0.2, 1.0);
    const auto before = qmtest::darkPixels(source), after = qmtest::darkPixels(this->imageOf(*target));
    EXPECT_TRUE(Brush<TypeParam>::changedAsItShould(before.count, after.count))
        << before.count << " dark pixels became " << after.count;
    EXPECT_NEAR(after.x, x + 0.5, 0.25);
    EXPECT_NEAR(after.row, row + 0.5, 0.25);
}

// Its texture pass fits its own vertex buffer; the other one keeps the full quad.
TYPED_TEST(BrushWarpRendererNewTest, TheTexturePassFitsItsOwnVertexBuffer) {
    this->renderer->renderToTexture(this->texture(100, 100), this->texture(qmtest::gradient(100, 50)), true,
                                    {0.5, 0.5}, 0.2, 0.5);
    const auto* fitted =
        static_cast<const quillmoren::quad::Float2*>(Brush<TypeParam>::fitted(*this->renderer).contents());
    const auto* other =
        static_cast<const quillmoren::quad::Float2*>(Brush<TypeParam>::other(*this->renderer).contents());
    EXPECT_FLOAT_EQ(fitted[0].x, -1.0f);
    EXPECT_FLOAT_EQ(fitted[0].y, 0.5f);
    EXPECT_FLOAT_EQ(other[0].y, 1.0f);
}

}  // namespace
