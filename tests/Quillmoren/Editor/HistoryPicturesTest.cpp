#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "Quillmoren/Editor/HistoryPictures.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/cg/PixelTile.h"
#include "platform/cg/TiledPixels.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Image.h"

namespace {

using quillmoren::EditorViewModel;
using quillmoren::HistoryMode;
using quillmoren::HistoryProvider;

// 128 × 128 pixels: tiles of 64 rows × 64 pixels make a grid of 2 × 2.
constexpr std::size_t side = 128, rowBytes = side * 4;
using Bytes = std::vector<std::uint8_t>;

Bytes shading() {
    Bytes bytes(side * rowBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 4 == 3 ? 255 : std::uint8_t((i / 4 % side + i / rowBytes) / 2 + (i * 7 % 5));
    return bytes;
}

std::shared_ptr<ui::Image> imageOf(const Bytes& bytes) {
    return ui::Image::make(cg::Image::make(side, side, 8, 32, rowBytes, cg::ColorSpace::deviceRGB(),
                                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                                cg::BitmapInfo::byteOrder32Little),
                                           bytes));
}

// The byte of pixel (x, y) in tile `tile` (0 to 3, row by row), changed.
Bytes changedInTile(Bytes bytes, int tile, std::uint8_t value = 1) {
    const std::size_t x = (tile % 2) * 64 + 9, y = (tile / 2) * 64 + 17;
    bytes[y * rowBytes + x * 4] ^= value;
    return bytes;
}

Bytes adjusted(Bytes bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 4) bytes[i + 2] = std::uint8_t(bytes[i + 2] * 3 / 4);
    return bytes;
}

Bytes bytesOf(const ui::Image& image) {
    const auto data = image.cgImage()->data();
    return {data.begin(), data.end()};
}

std::size_t liveTiles() { return cg::PixelTile::totals().tiles; }

class HistoryPicturesTest : public qmtest::HarnessTest {
protected:
    void TearDown() override { cg::TiledPixels::finishSettling(); }

    // Adds each picture without holding on to it, as the canvas's commit does
    // once it returns; remembers the object and the bytes.
    void add(HistoryProvider& provider, const Bytes& bytes) {
        auto image = imageOf(bytes);
        added.push_back(image.get());
        expected.push_back(bytes);
        // Background work has ended, so no tile outlives its images.
        harness.finishBackgroundWork();
        provider.add(std::move(image));
        harness.finishBackgroundWork();
    }

    std::shared_ptr<HistoryProvider> global = std::make_shared<HistoryProvider>();
    std::shared_ptr<HistoryProvider> local = std::make_shared<HistoryProvider>();
    std::shared_ptr<EditorViewModel> model =
        std::make_shared<EditorViewModel>(HistoryMode::global, global, local, nullptr, nullptr);
    std::vector<const ui::Image*> added;
    std::vector<Bytes> expected;
};

TEST_F(HistoryPicturesTest, UndoAndRedoGiveTheAddedImagesWithTheirBytes) {
    // A small region, one pixel, nothing, the whole picture.
    Bytes bytes = shading();
    add(*global, bytes);
    for (int step = 0; step < 8; ++step) {
        switch (step % 4) {
            case 0: bytes = changedInTile(changedInTile(bytes, 0), 1); break;
            case 1: bytes = changedInTile(bytes, 3); break;
            case 2: break;
            case 3: bytes = adjusted(bytes); break;
        }
        add(*global, bytes);
    }
    cg::TiledPixels::finishSettling();
    // Nobody but the history holds them: their contiguous pixels went.
    for (const auto& memento : global->history) EXPECT_FALSE(memento.image->cgImage()->hasPixels());

    for (std::size_t i = added.size() - 1; i-- > 0;) {
        const auto image = model->undo();
        ASSERT_EQ(image.get(), added[i]) << i;
        EXPECT_EQ(bytesOf(*image), expected[i]) << i;
    }
    EXPECT_FALSE(model->undo());
    for (std::size_t i = 1; i < added.size(); ++i) {
        const auto image = model->redo();
        ASSERT_EQ(image.get(), added[i]) << i;
        EXPECT_EQ(bytesOf(*image), expected[i]) << i;
    }
}

TEST_F(HistoryPicturesTest, AHeldEntryKeepsItsPixelsAndTheOthersGoOnceRead) {
    add(*global, shading());
    add(*global, changedInTile(shading(), 2));
    add(*global, adjusted(shading()));
    // Compare shows entry 0, undo the one before: both read while held.
    auto shown = model->originalImage();
    auto undone = model->undo();
    EXPECT_EQ(bytesOf(*shown), expected[0]);
    EXPECT_EQ(bytesOf(*undone), expected[1]);
    harness.finishBackgroundWork();
    EXPECT_TRUE(shown->cgImage()->hasPixels());
    EXPECT_TRUE(undone->cgImage()->hasPixels());
    // A reader of the bitmap alone keeps it too.
    auto bitmap = shown->cgImage();
    shown.reset();
    quillmoren::historypictures::settle();
    EXPECT_TRUE(bitmap->hasPixels());

    bitmap.reset();
    undone.reset();
    // The next read elsewhere settles: what nobody holds goes.
    EXPECT_EQ(bytesOf(*model->redo()), expected[2]);
    harness.finishBackgroundWork();
    for (const auto& memento : global->history) EXPECT_FALSE(memento.image->cgImage()->hasPixels());
}

TEST_F(HistoryPicturesTest, TheTilesOfAnEntryOnScreenBorrowItsPixels) {
    add(*global, shading());
    const Bytes edited = changedInTile(shading(), 3);
    auto shown = imageOf(edited);
    global->add(shown);
    harness.finishBackgroundWork();
    const cg::TiledPixels& tiles = *shown->cgImage()->tiles();
    // Also the three it shares with entry 0, whose pixels went.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(tiles.tile(i).isBorrowed()) << i;

    shown.reset();
    quillmoren::historypictures::settle();
    EXPECT_FALSE(global->history[1].image->cgImage()->hasPixels());
    // The tiles take bytes of their own on the settling thread.
    harness.finishBackgroundWork();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(tiles.tile(i).isBorrowed()) << i;
    EXPECT_EQ(bytesOf(*global->history[1].image), edited);
    EXPECT_EQ(bytesOf(*global->history[0].image), expected[0]);
}

TEST_F(HistoryPicturesTest, AnAddedPictureIsTiledAndLetGoOffTheMainThread) {
    add(*global, shading());
    const Bytes edited = changedInTile(shading(), 1);
    {
        ns::WorkerQueue::HoldForTesting settlingWaits;
        global->add(imageOf(edited));
        harness.runUntilIdle();
        // The main thread neither compared nor copied: the picture waits,
        // whole, for the settling thread.
        const cg::Image& added = *global->history[1].image->cgImage();
        EXPECT_FALSE(added.isKeptAsTiles());
        EXPECT_TRUE(added.hasPixels());
        EXPECT_EQ(bytesOf(*global->history[1].image), edited);
    }
    harness.finishBackgroundWork();
    const cg::Image& added = *global->history[1].image->cgImage();
    ASSERT_TRUE(added.isKeptAsTiles());
    EXPECT_EQ(added.tiles()->ownTileCount(), 1u);
    EXPECT_FALSE(added.hasPixels());
    EXPECT_EQ(bytesOf(*global->history[1].image), edited);
}

TEST_F(HistoryPicturesTest, APictureConvertedOnAWorkerGoesOnlyOnceTheWorkerGaveItBack) {
    add(*global, shading());
    add(*global, changedInTile(shading(), 2));
    const auto canvas = quillmoren::CanvasView::make({0, 0, 390, 600});
    bool ready = false;
    canvas->prepareRelevantImage(model->currentImage(), [&] { ready = true; });
    // As the app's loop does, the main queue turns until the conversion is
    // back, with nothing else to order the worker's steps before the main
    // thread's: its hold on the picture came back with it, so the pixels it
    // read go now, and only now (ThreadSanitizer watches the order). A
    // conversion that never comes back fails the test rather than hang it;
    // the bound is far above any conversion's time, even under a sanitizer.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!ready && std::chrono::steady_clock::now() < giveUp) {
        harness.runUntilIdle();
        std::this_thread::yield();
    }
    ASSERT_TRUE(ready) << "the conversion never came back";
    quillmoren::historypictures::settle();
    EXPECT_FALSE(global->history[1].image->cgImage()->hasPixels());
    EXPECT_EQ(bytesOf(*global->history[1].image), expected[1]);
}

TEST_F(HistoryPicturesTest, TheEntriesBesideTheCurrentOneStayUncompressed) {
    Bytes bytes = shading();
    add(*global, bytes);
    for (int tile = 0; tile < 4; ++tile) add(*global, bytes = changedInTile(bytes, tile));
    model->undo();
    model->undo();
    // The current index changed without an add: the next read settles.
    bytesOf(*model->currentImage());
    harness.finishBackgroundWork();
    cg::TiledPixels::finishSettling();
    // Entries 1 to 4 each made one tile: tile n - 1 of entry n.
    for (std::size_t n = 1; n < 5; ++n) {
        const bool warm = n >= 1 && n <= 3;
        EXPECT_EQ(global->history[n].image->cgImage()->tiles()->tile(n - 1).isCompressed(), !warm) << n;
    }
}

TEST_F(HistoryPicturesTest, EvictionFreesTheTilesOnlyTheEvictedEntryHeld) {
    const struct {
        const char* name;
        bool secondChangesTheSameTile;
        std::size_t freed;
    } cases[] = {
        {"entry 2 changes entry 1's tile again", true, 1},
        {"entry 2 keeps entry 1's tile", false, 0},
    };
    for (const auto& c : cases) {
        global->removeAll();
        Bytes bytes = shading();
        add(*global, bytes);
        add(*global, bytes = changedInTile(bytes, 0));
        add(*global, bytes = changedInTile(bytes, c.secondChangesTheSameTile ? 0 : 1, 2));
        while (global->history.size() < HistoryProvider::maxCacheSize) add(*global, bytes = changedInTile(bytes, 3, 4));
        const auto entryTwo = global->history[2].image.get();

        const std::size_t before = liveTiles();
        add(*global, bytes = changedInTile(bytes, 2, 8));
        // One tile made, and what went with entry 1.
        EXPECT_EQ(before + 1 - liveTiles(), c.freed) << c.name;
        ASSERT_EQ(global->history.size(), 20u);
        EXPECT_EQ(global->history[0].image.get(), added[added.size() - 21]) << c.name;
        EXPECT_EQ(global->history[1].image.get(), entryTwo) << c.name;
        EXPECT_EQ(bytesOf(*global->history[1].image), expected[expected.size() - 19]) << c.name;
    }
}

TEST_F(HistoryPicturesTest, TheLocalHistoryStartsFromTheGlobalEntryAndSharesItsTiles) {
    add(*global, shading());
    model->resetLocalHistory();
    EXPECT_EQ(local->history[0].image, global->history[0].image);
    const std::size_t before = liveTiles();
    add(*local, changedInTile(shading(), 1));
    EXPECT_EQ(liveTiles(), before + 1);
    model->commitLocalHistory();
    EXPECT_EQ(global->history[1].image.get(), added[1]);
    EXPECT_EQ(liveTiles(), before + 1);
    EXPECT_EQ(bytesOf(*global->history[1].image), expected[1]);
}

}  // namespace
