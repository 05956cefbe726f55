#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/cg/PixelTile.h"
#include "platform/cg/TiledPixels.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"

namespace {

using cg::Image;
using cg::PixelTile;
using cg::TiledPixels;

// 300 × 200 pixels of four bytes, with four bytes of padding at the end of
// each row: tiles of 64 rows × 256 bytes make a grid of 5 × 4, the last
// column 180 bytes wide and the last row 8 rows high.
constexpr std::size_t width = 300, height = 200, stride = width * 4 + 4;
constexpr std::size_t tileCount = 5 * 4;

// Smooth shading with a little noise and a constant alpha, as photos have,
// so that tiles compress; the padding holds bytes of its own.
std::vector<std::uint8_t> photo() {
    std::vector<std::uint8_t> bytes(height * stride);
    std::uint32_t noise = 12345;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < stride; ++x) {
            noise = noise * 1103515245 + 12345;
            const std::size_t channel = x % 4;
            bytes[y * stride + x] = x >= width * 4 ? std::uint8_t(0xA5)
                                    : channel == 3 ? std::uint8_t(255)
                                                   : std::uint8_t((x / 8 + y / 3 + (noise >> 29)) & 255);
        }
    }
    return bytes;
}

std::shared_ptr<const Image> imageOf(std::vector<std::uint8_t> bytes) {
    return Image::make(width, height, 8, 32, stride, cg::ColorSpace::deviceRGB(),
                       cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
                       std::move(bytes));
}

std::vector<std::uint8_t> bytesOf(const Image& image) {
    const auto data = image.data();
    return {data.begin(), data.end()};
}

std::size_t liveTiles() { return PixelTile::totals().tiles; }

struct Edit {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    std::size_t newTiles;
};

const std::vector<Edit>& edits() {
    static const std::vector<Edit> all = {
        {"nothing", [](auto&) {}, 0},
        {"one pixel", [](auto& b) { b[130 * stride + 70 * 4 + 1] ^= 1; }, 1},
        {"a padding byte", [](auto& b) { b[10 * stride + width * 4 + 2] ^= 1; }, 1},
        // Pixels 60 to 139 of rows 50 to 89: tile columns 0 to 2, rows 0 and 1.
        {"a small region",
         [](auto& b) {
             for (std::size_t y = 50; y < 90; ++y)
                 for (std::size_t x = 60 * 4; x < 140 * 4; ++x) b[y * stride + x] = std::uint8_t(b[y * stride + x] / 2);
         },
         6},
        {"the whole picture (a colour adjustment)",
         [](auto& b) {
             for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(255 - b[i]);
         },
         tileCount},
    };
    return all;
}

class ImageTiles : public ::testing::Test {
protected:
    void TearDown() override {
        cg::tilecodec::setFailingForTesting(false);
        PixelTile::setCopyFailingForTesting(false);
        TiledPixels::finishSettling();
    }
};

TEST_F(ImageTiles, AnEditCostsTheTilesItChangedAndEveryImageReadsBackItsBytes) {
    for (const Edit& edit : edits()) {
        const auto before = photo();
        auto after = before;
        edit.change(after);
        const std::size_t liveAtStart = liveTiles();

        auto first = imageOf(before);
        auto second = imageOf(after);
        first->keepAsTiles(nullptr);
        second->keepAsTiles(first);
        TiledPixels::finishSettling();
        ASSERT_TRUE(second->isKeptAsTiles()) << edit.name;
        EXPECT_EQ(first->tiles()->ownTileCount(), tileCount) << edit.name;
        EXPECT_EQ(second->tiles()->ownTileCount(), edit.newTiles) << edit.name;
        EXPECT_EQ(liveTiles() - liveAtStart, tileCount + edit.newTiles) << edit.name;

        // Let go, cold and compressed, then restored on the next read.
        for (const auto& image : {first, second}) {
            image->releasePixels();
            EXPECT_FALSE(image->hasPixels()) << edit.name;
        }
        TiledPixels::finishSettling();
        EXPECT_TRUE(first->tiles()->tile(0).isCompressed()) << edit.name;
        EXPECT_EQ(bytesOf(*first), before) << edit.name;
        EXPECT_EQ(bytesOf(*second), after) << edit.name;
        EXPECT_TRUE(second->hasPixels());
        // A cut of a restored image reads the same rows.
        const auto cut = second->cropping({{70, 130}, {1, 1}});
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->row(0)[1], after[130 * stride + 70 * 4 + 1]) << edit.name;

        first.reset();
        second.reset();
        // Background settling may still hold a tile of the last restore.
        TiledPixels::finishSettling();
        EXPECT_EQ(liveTiles(), liveAtStart) << edit.name;
    }
}

TEST_F(ImageTiles, WarmTilesStayUncompressedAndCoolWhenNoWarmImageSharesThem) {
    auto first = imageOf(photo());
    auto edited = photo();
    edits()[1].change(edited);
    auto second = imageOf(edited);
    first->keepAsTiles(nullptr);
    second->keepAsTiles(first);
    TiledPixels::finishSettling();
    first->releasePixels();
    second->releasePixels();

    second->setWarm(true);
    TiledPixels::finishSettling();
    // Every tile of the first is shared by the warm second but the one it changed.
    std::size_t compressed = 0;
    for (std::size_t i = 0; i < tileCount; ++i) compressed += first->tiles()->tile(i).isCompressed();
    EXPECT_EQ(compressed, 1u);

    second->setWarm(false);
    TiledPixels::finishSettling();
    for (std::size_t i = 0; i < tileCount; ++i) EXPECT_TRUE(second->tiles()->tile(i).isCompressed()) << i;
    second->setWarm(true);
    TiledPixels::finishSettling();
    for (std::size_t i = 0; i < tileCount; ++i) EXPECT_FALSE(second->tiles()->tile(i).isCompressed()) << i;
    EXPECT_EQ(bytesOf(*second), edited);
}

TEST_F(ImageTiles, BorrowedTilesTakeBytesOfTheirOwnSoTheContiguousPixelsCanGo) {
    const std::size_t heldAtStart = PixelTile::totals().heldBytes;
    auto first = imageOf(photo());
    auto second = imageOf(photo());
    first->keepAsTiles(nullptr);
    second->keepAsTiles(first);
    TiledPixels::finishSettling();
    // Until let go, the tiles are the first image's own pixels: no copy.
    EXPECT_TRUE(first->tiles()->tile(3).isBorrowed());
    EXPECT_EQ(PixelTile::totals().heldBytes, heldAtStart);

    // The first goes while the second, whose pixels went, shares all its
    // tiles: they borrow its memory until the settling thread gives them
    // bytes of their own, and read the same either way.
    second->releasePixels();
    TiledPixels::finishSettling();
    {
        ns::WorkerQueue::HoldForTesting settlingWaits;
        first.reset();
        EXPECT_TRUE(second->tiles()->tile(3).isBorrowed());
        EXPECT_EQ(bytesOf(*second), photo());
    }
    TiledPixels::finishSettling();
    EXPECT_FALSE(second->tiles()->tile(3).isBorrowed());
}

TEST_F(ImageTiles, TheTableIsMadeOnTheSettlingThreadWhichGivesItsHoldsBackBeforeMade) {
    auto first = imageOf(photo());
    first->keepAsTiles(nullptr);
    auto edited = photo();
    edits()[3].change(edited);
    auto second = imageOf(edited);
    long holdsSeen = 0;
    {
        ns::WorkerQueue::HoldForTesting settlingWaits;
        second->keepAsTiles(first, [&] { holdsSeen = second.use_count() + first.use_count(); });
        // Asked again, nothing more happens.
        second->keepAsTiles(nullptr, [&] { holdsSeen = -1; });
        EXPECT_FALSE(second->isKeptAsTiles());
        EXPECT_EQ(bytesOf(*second), edited);
    }
    TiledPixels::finishSettling();
    ASSERT_TRUE(second->isKeptAsTiles());
    EXPECT_EQ(second->tiles()->ownTileCount(), edits()[3].newTiles);
    // The settling thread's holds wait on the main queue, and go before `made` runs.
    EXPECT_EQ(second.use_count(), 2);
    EXPECT_EQ(holdsSeen, 0);
    while (ns::MainQueue::shared().runDue()) {
    }
    EXPECT_EQ(holdsSeen, 2);
}

TEST_F(ImageTiles, PixelsWhoseMemoryIsKeptElsewhereStayTillItIsNot) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(photo());
    auto image = Image::wrap(width, height, 8, 32, stride, cg::ColorSpace::deviceRGB(),
                             cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                  cg::BitmapInfo::byteOrder32Little),
                             bytes->data(), bytes);
    image->keepAsTiles(nullptr);
    TiledPixels::finishSettling();
    image->releasePixels();
    EXPECT_TRUE(image->hasPixels());
    bytes.reset();
    image->releasePixels();
    EXPECT_FALSE(image->hasPixels());
    EXPECT_EQ(bytesOf(*image), photo());
}

TEST_F(ImageTiles, FailuresKeepTheBytes) {
    const auto bytes = photo();
    // A compression that fails leaves the tiles uncompressed.
    cg::tilecodec::setFailingForTesting(true);
    auto image = imageOf(bytes);
    image->keepAsTiles(nullptr);
    TiledPixels::finishSettling();
    image->releasePixels();
    TiledPixels::finishSettling();
    EXPECT_FALSE(image->tiles()->tile(0).isCompressed());
    EXPECT_FALSE(image->tiles()->tile(0).isBorrowed());
    EXPECT_EQ(bytesOf(*image), bytes);

    // Without memory for the tiles' copies, the tiles go on borrowing the
    // pixels let go, which stay in memory for them.
    PixelTile::setCopyFailingForTesting(true);
    auto held = imageOf(bytes);
    held->keepAsTiles(nullptr);
    TiledPixels::finishSettling();
    held->setWarm(true);
    held->releasePixels();
    TiledPixels::finishSettling();
    EXPECT_FALSE(held->hasPixels());
    EXPECT_TRUE(held->tiles()->tile(0).isBorrowed());
    EXPECT_EQ(bytesOf(*held), bytes);
}

TEST_F(ImageTiles, ReadersOnManyThreadsRestoreOnceAndSeeTheSameBytes) {
    const auto bytes = photo();
    auto image = imageOf(bytes);
    image->keepAsTiles(nullptr);
    TiledPixels::finishSettling();
    image->releasePixels();
    std::atomic<int> restores{0};
    Image::setRestoreObserver([&] { ++restores; });
    std::vector<const std::uint8_t*> seen(4);
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < seen.size(); ++t)
        readers.emplace_back([&, t] { seen[t] = image->data().data(); });
    for (auto& reader : readers) reader.join();
    Image::setRestoreObserver({});
    EXPECT_EQ(restores, 1);
    for (const auto* pixels : seen) EXPECT_EQ(pixels, seen[0]);
    EXPECT_EQ(bytesOf(*image), bytes);
}

}  // namespace
