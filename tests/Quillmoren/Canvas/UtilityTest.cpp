#include <gtest/gtest.h>

#include "Quillmoren/Canvas/TextureCache.h"
#include "Quillmoren/Canvas/Utility.h"
#include "platform/mtl/Device.h"
#include "platform/testing/Harness.h"

namespace {

using quillmoren::Utility;

class UtilityTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<mtl::Texture> texture(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& bgra) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, width, height, false);
        auto t = device->makeTexture(d);
        t->replace(mtl::Region::make2D(0, 0, width, height), 0, bgra.data(), width * 4);
        return t;
    }

    static std::vector<std::uint8_t> row(const cg::Image& image, std::size_t y) {
        return {image.row(y), image.row(y) + image.width() * 4};
    }

    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
};

TEST_F(UtilityTest, MakeImageKeepsTheTextureRowsInOrder) {
    const auto t = texture(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const auto image = Utility::makeImage(t);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 2u);
    EXPECT_EQ(image->height(), 2u);
    EXPECT_EQ(row(*image, 0), (std::vector<std::uint8_t>{1, 2, 3, 255, 5, 6, 7, 255}));
    EXPECT_EQ(row(*image, 1), (std::vector<std::uint8_t>{9, 10, 11, 255, 13, 14, 15, 255}));
    EXPECT_EQ(image->alphaInfo(), cg::ImageAlphaInfo::noneSkipFirst);
    EXPECT_EQ(Utility::makeImage(nullptr), nullptr);
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(UtilityTest, TheTextureCacheIsOneSharedObjectWithItsDefaults) {
    const auto& cache = quillmoren::TextureCache::shared();
    EXPECT_EQ(cache, quillmoren::TextureCache::shared());
    EXPECT_TRUE(cache->textures.empty());
    EXPECT_EQ(cache->capacity, 5);
}

}  // namespace
