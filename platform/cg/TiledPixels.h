#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cg/PixelTile.h"

namespace cg {

// The bytes of one picture (height rows of `stride` bytes) as a table of
// tiles of 64 rows × 256 bytes (64 pixels of four bytes), most of them shared
// with the picture it follows in an edit history: a tile whose bytes equal
// that picture's tile at the same place is that very tile. While a picture
// has contiguous pixels, its tiles may borrow them instead of holding bytes
// of their own (they take their own bytes again when the pixels go).
//
// The table never changes once made; any thread may restore from it. What
// takes time and need not be waited for (making tables for an edit history,
// copying borrowed bytes, compressing and expanding) runs on one settling
// thread, one job after another in the order asked for.
class TiledPixels {
public:
    static constexpr std::size_t tileRows = 64, tileRowBytes = 256;

    // Tiles the bytes at `pixels`, which `owner` keeps alive, sharing the
    // tiles of `previous` (when it has the same height and stride) whose
    // bytes are equal. Compares on every core. Absent when the memory for
    // the table cannot be had.
    static std::unique_ptr<TiledPixels> make(const std::uint8_t* pixels, std::size_t height, std::size_t stride,
                                             const std::shared_ptr<const void>& owner,
                                             const TiledPixels* previous);
    // Cools its tiles.
    ~TiledPixels();
    TiledPixels(const TiledPixels&) = delete;
    TiledPixels& operator=(const TiledPixels&) = delete;

    // Writes every byte into `target` (height × stride bytes), on every core;
    // then the tiles borrow them from there, kept alive by `lender`.
    void restore(std::uint8_t* target, const std::shared_ptr<const void>& lender) const;
    // On the settling thread: the tiles that hold bytes of their own borrow
    // them from `pixels` (the picture's contiguous pixels, the same bytes,
    // kept alive by `lender`) instead.
    void lendLater(const std::uint8_t* pixels, std::shared_ptr<const void> lender) const;
    // On the settling thread: the tiles that borrow from `lender` (an owner
    // of contiguous pixels that are going) take bytes of their own, and let
    // go of it; a tile for which memory cannot be had goes on borrowing.
    void detachLater(const void* lender) const;
    // Warm: the tiles stay uncompressed. Cold tiles that no warm picture
    // shares are compressed on a background thread.
    void setWarm(bool warm);
    bool isWarm() const { return warm_; }

    std::size_t tileCount() const { return tiles_.size(); }
    // The tiles this picture made (not shared from the one it follows).
    std::size_t ownTileCount() const { return ownTiles_; }
    const PixelTile& tile(std::size_t index) const { return *tiles_[index]; }

    // Runs `job` on the settling thread after every job asked for before it;
    // nothing once that thread has closed at exit.
    static void enqueue(std::function<void()> job);
    // Blocks until every job asked for so far is done (for tests and
    // measurements).
    static void finishSettling();

private:
    TiledPixels() = default;
    // Where tile `index` starts in the picture's bytes, and its size.
    struct Place {
        std::size_t offset, rowBytes, rows;
    };
    Place place(std::size_t index) const;
    // Runs `change` on each of the tiles that still live, then settles it.
    static void settleLater(std::vector<std::weak_ptr<PixelTile>> tiles,
                            std::function<void(PixelTile& tile, std::size_t index)> change = {});

    std::size_t height_ = 0, stride_ = 0, columns_ = 0;
    std::vector<std::shared_ptr<PixelTile>> tiles_;
    std::size_t ownTiles_ = 0;
    bool warm_ = false;
};

}  // namespace cg
