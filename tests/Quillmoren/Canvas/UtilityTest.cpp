/*
 * Tests Utility's conversions between Metal textures and CG images, and the defaults of the shared
 * TextureCache. makeImage and takeImage turn a BGRA texture into an image whose fourth byte reads
 * 255 and whose rows keep texture order. makeTexture goes the other way: it swizzles premultiplied
 * layouts into BGRA, redraws other layouts, stores rows bottom-up, and logs each failure or
 * unsupported layout to the harness. The last test runs an opaque image through makeTexture, a
 * TextureRendererNew pass without flip and makeImage, and expects every byte back.
 */
#include <gtest/gtest.h>

#include <random>

#include "Quillmoren/Canvas/Renderers/TextureRendererNew.h"
#include "Quillmoren/Canvas/TextureCache.h"
#include "Quillmoren/Canvas/Utility.h"
#include "platform/mtl/Device.h"
#include "platform/testing/Harness.h"

namespace {

using quillmoren::Utility;

class UtilityTest : public qmtest::HarnessTest {
protected:
    // Makes a bgra8Unorm texture on the system device and fills level 0 with tightly packed rows;
    // bgra must hold width × height × 4 bytes.
    std::shared_ptr<mtl::Texture> texture(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& bgra) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, width, height, false);
        auto t = device->makeTexture(d);
        t->replace(mtl::Region::make2D(0, 0, width, height), 0, bgra.data(), width * 4);
        return t;
    }

    static std::vector<std::uint8_t> row(const cg::Image& image, std::size_t y) {
        // Copies only the width × 4 pixel bytes of row y, so padding past them (bytesPerRow can be
        // larger) never enters the comparison.
        return {image.row(y), image.row(y) + image.width() * 4};
    }

    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
};

TEST_F(UtilityTest, MakeImageAndTakeImageKeepTheTextureRowsInOrder) {
    const struct {
        const char* name;
        std::shared_ptr<const cg::Image> (*convert)(const std::shared_ptr<mtl::Texture>&);
        bool sharesTheTexture;
    } conversions[] = {{"makeImage", &Utility::makeImage, false}, {"takeImage", &Utility::takeImage, true}};
    for (const auto& c : conversions) {
        const auto t = texture(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        const auto image = c.convert(t);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->width(), 2u) << c.name;
        EXPECT_EQ(image->height(), 2u) << c.name;
        // The texture's fourth bytes (4, 8, 12, 16) are not kept; the image reads 255 there
        // instead.
        EXPECT_EQ(row(*image, 0), (std::vector<std::uint8_t>{1, 2, 3, 255, 5, 6, 7, 255})) << c.name;
        EXPECT_EQ(row(*image, 1), (std::vector<std::uint8_t>{9, 10, 11, 255, 13, 14, 15, 255})) << c.name;
        EXPECT_EQ(image->alphaInfo(), cg::ImageAlphaInfo::noneSkipFirst) << c.name;
        // Taken, the bitmap is the texture's memory: its rows lie as the texture's.
        EXPECT_EQ(image->data().data() == t->storage(), c.sharesTheTexture) << c.name;
        // A taken image uses the texture's 2 × 4 = 8-byte rows; a made image has 64-byte rows, so
        // readers must step by bytesPerRow.
        EXPECT_EQ(image->bytesPerRow(), c.sharesTheTexture ? 8u : 64u) << c.name;
        // A null texture gives a null image from either conversion.
        EXPECT_EQ(c.convert(nullptr), nullptr) << c.name;
    }
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(UtilityTest, TheTextureCacheIsOneSharedObjectWithItsDefaults) {
    const auto& cache = quillmoren::TextureCache::shared();
    // shared() returns the same pointer on each call.
    EXPECT_EQ(cache, quillmoren::TextureCache::shared());
    EXPECT_TRUE(cache->textures.empty());
    EXPECT_EQ(cache->capacity, 5);
}


// Wraps bytes as an 8-bit, 4-byte-per-pixel image with rows of width × 4 bytes; passing a null
// space builds an image without a colour space.
std::shared_ptr<ui::Image> imageOf(std::size_t width, std::size_t height, std::uint32_t bitmapInfo,
                                   std::vector<std::uint8_t> bytes,
                                   std::shared_ptr<const cg::ColorSpace> space = cg::ColorSpace::deviceRGB()) {
    return ui::Image::make(cg::Image::make(width, height, 8, 32, width * 4, std::move(space), bitmapInfo, std::move(bytes)));
}

std::vector<std::uint8_t> textureBytes(const mtl::Texture& t) {
    std::vector<std::uint8_t> bytes(t.width() * t.height() * 4);
    // Reads level 0 back tightly packed, rows in texture order.
    t.getBytes(bytes.data(), t.width() * 4, mtl::Region::make2D(0, 0, t.width(), t.height()), 0);
    return bytes;
}

TEST_F(UtilityTest, MakeTextureSwizzlesEachAlphaLayoutToBGRA) {
    using cg::BitmapInfo;
    using cg::ImageAlphaInfo;
    // One single-pixel case: bitmap info, source bytes, expected texture bytes, and the one log
    // line expected, or null for none.
    struct Case {
        std::uint32_t bitmapInfo;
        std::vector<std::uint8_t> pixel, expected;
        const char* message;
    } cases[] = {
        {BitmapInfo::make(ImageAlphaInfo::premultipliedLast, BitmapInfo::byteOrderDefault), {10, 20, 30, 255},
         {30, 20, 10, 255}, nullptr},
        {BitmapInfo::make(ImageAlphaInfo::premultipliedFirst, BitmapInfo::byteOrder32Big), {255, 10, 20, 30},
         {30, 20, 10, 255}, nullptr},
        {BitmapInfo::make(ImageAlphaInfo::premultipliedFirst, BitmapInfo::byteOrder32Little), {30, 20, 10, 255},
         {30, 20, 10, 255}, nullptr},
        {BitmapInfo::make(ImageAlphaInfo::noneSkipFirst, BitmapInfo::byteOrder32Little), {30, 20, 10, 255},
         {30, 20, 10, 255}, "❌ Unsupported alphaInfo: 6"},
        {BitmapInfo::make(ImageAlphaInfo::noneSkipLast, BitmapInfo::byteOrderDefault), {10, 20, 30, 255},
         {10, 20, 30, 255}, "❌ Unsupported alphaInfo: 5"},
        // The skipped byte is whatever the bitmap holds; the texture has 255 there.
        {BitmapInfo::make(ImageAlphaInfo::noneSkipFirst, BitmapInfo::byteOrder32Little), {30, 20, 10, 7},
         {30, 20, 10, 255}, "❌ Unsupported alphaInfo: 6"},
        {BitmapInfo::make(ImageAlphaInfo::noneSkipFirst, BitmapInfo::byteOrder32Big), {7, 10, 20, 30},
         {255, 10, 20, 30}, "❌ Unsupported alphaInfo: 6"},
        {BitmapInfo::make(ImageAlphaInfo::noneSkipLast, BitmapInfo::byteOrder32Little), {7, 30, 20, 10},
         {255, 30, 20, 10}, "❌ Unsupported alphaInfo: 5"},
    };
    for (const auto& c : cases) {
        // Cleared per case, so each case's log check sees only its own messages.
        harness.clearLines();
        const auto t = Utility::makeTexture(imageOf(1, 1, c.bitmapInfo, c.pixel), device);
        ASSERT_NE(t, nullptr) << c.bitmapInfo;
        EXPECT_EQ(textureBytes(*t), c.expected) << c.bitmapInfo;
        // The texture's usage, compared as a raw value, must equal 3 in every case.
        EXPECT_EQ(static_cast<unsigned>(t->usage()), 3u);
        // The noneSkip layouts log their alphaInfo value; their texture keeps the source byte
        // order, with 255 in the skipped byte.
        if (c.message) {
            EXPECT_EQ(harness.lines(), std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(harness.lines().empty()) << c.bitmapInfo;
        }
    }
}

TEST_F(UtilityTest, MakeTextureHoldsTheImageBottomUp) {
    const std::uint32_t bgra = cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little);
    const std::vector<std::uint8_t> red{0, 0, 255, 255}, blue{255, 0, 0, 255};
    std::vector<std::uint8_t> pair = red;
    pair.insert(pair.end(), blue.begin(), blue.end());
    // Left red, right blue: the single row keeps its order.
    EXPECT_EQ(textureBytes(*Utility::makeTexture(imageOf(2, 1, bgra, pair), device)), pair);
    // Top red, bottom blue: the texture's last row is red.
    const auto tall = Utility::makeTexture(imageOf(1, 2, bgra, pair), device);
    std::vector<std::uint8_t> flipped = blue;
    flipped.insert(flipped.end(), red.begin(), red.end());
    // A 1 × 2 image with red on top yields texture row 0 blue and row 1 red.
    EXPECT_EQ(textureBytes(*tall), flipped);
}

TEST_F(UtilityTest, MakeTextureReportsEachFailure) {
    const std::uint32_t bgra = cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little);
    // The three failures are an image without a bitmap, a bitmap without a colour space, and a
    // 16385-pixel-wide image whose texture cannot be made; each returns null and logs one line, in
    // call order.
    EXPECT_EQ(Utility::makeTexture(ui::Image::makeWithoutBitmap({10, 10}), device), nullptr);
    EXPECT_EQ(Utility::makeTexture(imageOf(1, 1, bgra, {1, 2, 3, 255}, nullptr), device), nullptr);
    EXPECT_EQ(Utility::makeTexture(imageOf(16385, 1, bgra, std::vector<std::uint8_t>(16385 * 4, 255)), device), nullptr);
    EXPECT_EQ(harness.lines(), (std::vector<std::string>{"UIImage не содержит cgImage", "CGImage не содержит colorSpace",
                                                         "Не удалось создать текстуру"}));
}

TEST_F(UtilityTest, MakeTextureRedrawsOtherLayoutsAsBGRA) {
    // One grey byte per pixel.
    auto grey = ui::Image::make(cg::Image::make(2, 1, 8, 8, 2, cg::ColorSpace::deviceGray(), 0, {128, 0}));
    const auto t = Utility::makeTexture(grey, device);
    ASSERT_NE(t, nullptr);
    // Each grey value g becomes g, g, g, 255 with nothing logged.
    EXPECT_EQ(textureBytes(*t), (std::vector<std::uint8_t>{128, 128, 128, 255, 0, 0, 0, 255}));
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(UtilityTest, AnOpaqueImageComesBackByteForByteThroughATexturePassWithoutFlip) {
    std::mt19937 random(5);
    std::vector<std::uint8_t> bytes(37 * 23 * 4);
    // Seeded random colour bytes with every fourth byte 255, so the image is opaque and the result
    // is the same on every run.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    const std::uint32_t bgra = cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little);
    // makeTexture stores the rows bottom-up; the pass without flip turns them back, so makeImage
    // should yield the source order.
    const auto source = Utility::makeTexture(imageOf(37, 23, bgra, bytes), device);
    auto context = std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
    quillmoren::TextureRendererNew renderer(context);
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 37, 23, false);
    // The target must be renderable for the pass and readable afterwards.
    d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
    auto commit = device->makeTexture(d);
    renderer.renderToTexture(commit, source, false);
    const auto image = Utility::makeImage(commit);
    ASSERT_NE(image, nullptr);
    for (std::size_t y = 0; y < 23; ++y) {
        // Each row is 37 × 4 = 148 bytes of the source.
        EXPECT_EQ(row(*image, y), std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(y * 148),
                                                            bytes.begin() + static_cast<long>((y + 1) * 148)))
            << y;
    }
}

}  // namespace
