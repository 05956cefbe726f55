/*
 * Builds a table of tiles over a picture's bytes, reusing unchanged tiles from the previous table,
 * and sends slow per-tile work to one background worker queue. make and restore split their loops
 * across cores with OpenMP. lendLater, detachLater and setWarm instead capture weak pointers to
 * the tiles and queue a job that applies a change and then settles each tile that is still alive.
 * A flag set as the static queue is torn down at exit makes later requests do nothing.
 */
#include "platform/cg/TiledPixels.h"

#include <atomic>
#include <new>

#include "platform/ns/WorkerQueue.h"

namespace cg {
namespace {

// Tables of fewer tiles are not worth waking the other cores for.
constexpr long parallelTiles = 64;

// The settling thread: tables made, borrowed bytes taken over, tiles
// compressed and expanded, one job after another, off the threads that add,
// show and restore pictures. Tables that go at exit, after the queue, leave
// their tiles as they are.
std::atomic<bool> settlingClosed{false};

struct SettlingQueue {
    ns::WorkerQueue queue;
    // The flag is set in the destructor body, before the queue member itself is destroyed, so
    // enqueue stops handing jobs to a queue that is about to go.
    ~SettlingQueue() { settlingClosed.store(true); }
};

ns::WorkerQueue& settlingQueue() {
    // A function-local static, so the queue starts on first use.
    static SettlingQueue settling;
    return settling.queue;
}

}  // namespace

TiledPixels::Place TiledPixels::place(std::size_t index) const {
    const std::size_t column = index % columns_, row = index / columns_;
    const std::size_t x = column * tileRowBytes, y = row * tileRows;
    // Tiles in the last column or row are cut to what remains. For example, stride 1000 gives 4
    // columns, and index 3 has x 768 and rowBytes min(256, 232) = 232. With height 100, row 1 has
    // y 64 and rows min(64, 36) = 36.
    return {y * stride_ + x, std::min(tileRowBytes, stride_ - x), std::min(tileRows, height_ - y)};
}

std::unique_ptr<TiledPixels> TiledPixels::make(const std::uint8_t* pixels, std::size_t height, std::size_t stride,
                                               const std::shared_ptr<const void>& owner,
                                               const TiledPixels* previous) {
    if (pixels == nullptr || height == 0 || stride == 0) return nullptr;
    std::unique_ptr<TiledPixels> table(new (std::nothrow) TiledPixels());
    if (!table) return nullptr;
    table->height_ = height;
    table->stride_ = stride;
    table->columns_ = (stride + tileRowBytes - 1) / tileRowBytes;
    // Rows round up too: height 100 needs 2 tile rows, so 4 columns make 8 tiles.
    const std::size_t count = table->columns_ * ((height + tileRows - 1) / tileRows);
    try {
        table->tiles_.resize(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Only tables with the same height and stride are compared, because tile index i must cover
    // the same rectangle in both.
    const bool sharing = previous && previous->height_ == height && previous->stride_ == stride;
    // A flag instead of an early return, since the OpenMP loop cannot be left with return; a
    // single failed tile discards the whole table.
    std::atomic<bool> failed{false};
    std::size_t made = 0;
    const auto tiles = static_cast<long>(count);
#pragma omp parallel for schedule(dynamic, 16) reduction(+ : made) if (tiles >= parallelTiles)
    for (long t = 0; t < tiles; ++t) {
        const auto i = static_cast<std::size_t>(t);
        const Place at = table->place(i);
        const std::uint8_t* source = pixels + at.offset;
        // A shared tile is the previous table's own object, so it is not counted in `made`.
        if (sharing && previous->tiles_[i]->equals(source, stride)) {
            table->tiles_[i] = previous->tiles_[i];
            continue;
        }
        try {
            table->tiles_[i] = std::make_shared<PixelTile>(owner, source, stride, at.rowBytes, at.rows);
            ++made;
        } catch (const std::bad_alloc&) {
            failed.store(true, std::memory_order_relaxed);
        }
    }
    if (failed.load()) return nullptr;
    table->ownTiles_ = made;
    return table;
}

// Cooling hands back this table's share of each tile's warmth, so shared tiles left with no warm
// holder get settled (packed) later.
TiledPixels::~TiledPixels() { setWarm(false); }

void TiledPixels::restore(std::uint8_t* target, const std::shared_ptr<const void>& lender) const {
    const auto tiles = static_cast<long>(tiles_.size());
#pragma omp parallel for schedule(dynamic, 16) if (tiles >= parallelTiles)
    for (long t = 0; t < tiles; ++t) {
        const auto i = static_cast<std::size_t>(t);
        std::uint8_t* at = target + place(i).offset;
        tiles_[i]->copyTo(at, stride_);
        // The copy must come first: borrow drops the tile's own copy or packed bytes, which by
        // then are already written to target.
        tiles_[i]->borrow(lender, at, stride_);
    }
}

void TiledPixels::lendLater(const std::uint8_t* pixels, std::shared_ptr<const void> lender) const {
    // Weak pointers let a tile that dies before the job runs be skipped rather than kept alive by
    // the queue.
    std::vector<std::weak_ptr<PixelTile>> tiles(tiles_.begin(), tiles_.end());
    std::vector<std::size_t> offsets(tiles_.size());
    // Offsets are computed now, in table order, because the job gets only a tile's position in the
    // list. That position matches offsets only because the whole table is passed.
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = place(i).offset;
    settleLater(std::move(tiles), [pixels, lender = std::move(lender), offsets = std::move(offsets),
                                   stride = stride_](PixelTile& tile, std::size_t index) {
        tile.borrow(lender, pixels + offsets[index], stride);
    });
}

void TiledPixels::detachLater(const void* lender) const {
    std::vector<std::weak_ptr<PixelTile>> tiles(tiles_.begin(), tiles_.end());
    settleLater(std::move(tiles), [lender](PixelTile& tile, std::size_t) { tile.stopBorrowing(lender); });
}

void TiledPixels::setWarm(bool warm) {
    if (warm == warm_) return;
    warm_ = warm;
    std::vector<std::weak_ptr<PixelTile>> turned;
    for (const auto& tile : tiles_)
        if (tile->addWarmth(warm ? 1 : -1)) turned.push_back(tile);
    if (!turned.empty()) settleLater(std::move(turned));
}

void TiledPixels::enqueue(std::function<void()> job) {
    if (settlingClosed.load()) return;
    settlingQueue().async(std::move(job));
}

void TiledPixels::settleLater(std::vector<std::weak_ptr<PixelTile>> tiles,
                              std::function<void(PixelTile& tile, std::size_t index)> change) {
    enqueue([tiles = std::move(tiles), change = std::move(change)] {
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const auto tile = tiles[i].lock();
            if (!tile) continue;
            // setWarm passes no change, so for its jobs only settle runs.
            if (change) change(*tile, i);
            tile->settle();
        }
    });
}

void TiledPixels::finishSettling() { settlingQueue().waitUntilIdle(); }

}  // namespace cg
