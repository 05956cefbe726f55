#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/cg/TileCodec.h"

namespace cg {

// A rectangle of a picture's bytes, shared by every picture whose bytes there
// are the same. Its bytes never change; how it holds them does, under its
// lock:
//   - borrowed: straight from the contiguous pixels of a picture that has
//     it (the one that made it, or one restored since), kept alive by their
//     owner: no copy while they are there;
//   - its own copy;
//   - compressed, while no warm picture holds it (see addWarmth).
// Any thread may read it while another changes how it holds its bytes.
class PixelTile {
public:
    // A tile of `rows` rows of `rowBytes` bytes, borrowed from `source`, whose
    // rows lie `stride` bytes apart and which `owner` keeps alive.
    PixelTile(std::shared_ptr<const void> owner, const std::uint8_t* source, std::size_t stride,
              std::size_t rowBytes, std::size_t rows);
    ~PixelTile();
    PixelTile(const PixelTile&) = delete;
    PixelTile& operator=(const PixelTile&) = delete;

    // Writes the bytes to `target`, rows `stride` bytes apart.
    void copyTo(std::uint8_t* target, std::size_t stride) const;
    // Whether the bytes at `source` (rows `stride` bytes apart) are the same.
    bool equals(const std::uint8_t* source, std::size_t stride) const;

    // Takes bytes of its own for those it borrows from `lender` (an owner of
    // contiguous pixels), so that they can go: compressed when nothing holds
    // the tile warm, else a copy. False when the memory cannot be had: the
    // tile goes on borrowing.
    bool stopBorrowing(const void* lender);
    // Borrows its bytes from `source` (rows `stride` bytes apart, the same
    // bytes), kept alive by `lender`, and lets its copy or compressed bytes
    // go; nothing changes while it borrows already.
    void borrow(std::shared_ptr<const void> lender, const std::uint8_t* source, std::size_t stride);

    // Pictures that are on screen or next to it hold their tiles warm:
    // uncompressed. Returns whether the tile turned warm or cold by it, so
    // that settle() is due.
    bool addWarmth(int delta);
    // Compresses the tile's own copy when nothing holds it warm, or expands
    // compressed bytes when something does. A failure leaves the bytes as
    // they were; borrowed bytes stay borrowed.
    void settle();

    bool isCompressed() const;
    bool isBorrowed() const;

    // Over every tile of the process: how many are alive; the bytes they
    // hold of their own (copies and compressed bytes, not borrowed ones);
    // and, of the compressed ones, their bytes before and after.
    struct Totals {
        std::size_t tiles = 0, heldBytes = 0, compressedFrom = 0, compressedTo = 0;
    };
    static Totals totals();

    // While set, taking a copy fails as it does when memory cannot be had
    // (for tests).
    static void setCopyFailingForTesting(bool failing);

private:
    std::size_t size() const { return rowBytes_ * rows_; }
    // Puts the uncompressed bytes where `use` can read them (rows
    // rowBytes_ apart, or stride_ apart while borrowed); under the lock.
    template <typename Use>
    auto withBytes(Use&& use) const;
    void expandLocked();
    // Compresses `bytes` (the tile's) into packed_; false when that fails or
    // would not give them back exactly.
    bool packLocked(const std::uint8_t* bytes);
    void stopBorrowingLocked();
    void dropOwnBytesLocked();

    const std::size_t rowBytes_, rows_;
    mutable std::mutex mutex_;
    std::shared_ptr<const void> owner_;
    const std::uint8_t* borrowed_;
    std::size_t stride_;
    std::unique_ptr<std::uint8_t[]> copy_;
    tilecodec::Packed packed_;
    std::atomic<int> warmth_{0};
};

}  // namespace cg
