/*
 * Keeps each picture tile's bytes in one of three forms (borrowed from a picture's pixels, an
 * owned copy, or zstd-packed) and switches between them under the tile's mutex. Readers go through
 * withBytes, which hands out whichever form is current and expands packed bytes into a per-thread
 * scratch buffer. stopBorrowing, borrow and settle change the form. Warmth, an atomic counter kept
 * outside the lock, decides whether settle packs or expands. Process-wide atomic counters track
 * tiles and owned bytes for totals().
 */
#include "platform/cg/PixelTile.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/ns/FatalError.h"

namespace cg {
namespace {

// Process-wide tallies, changed with relaxed atomics because totals() only reads them and nothing
// else is ordered by them. heldBytes sums owned copies and packed bytes; compressedFrom and
// compressedTo sum the unpacked and packed sizes of the tiles that are packed now.
std::atomic<std::size_t> liveTiles{0}, heldBytes{0}, compressedFrom{0}, compressedTo{0};
std::atomic<bool> copyFailing{false};

// Returns null both while the test switch is set and when new(nothrow) fails, so callers see a
// single failure path.
std::unique_ptr<std::uint8_t[]> allocate(std::size_t size) {
    if (copyFailing.load(std::memory_order_relaxed)) return nullptr;
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

// Copies between layouts whose strides differ; passing rowBytes as a stride lays the rows out
// contiguously.
void copyRows(const std::uint8_t* from, std::size_t fromStride, std::uint8_t* to, std::size_t toStride,
              std::size_t rowBytes, std::size_t rows) {
    for (std::size_t y = 0; y < rows; ++y) std::memcpy(to + y * toStride, from + y * fromStride, rowBytes);
}

// Where a thread expands compressed tiles (and, in `slot` 1, checks what it
// compressed).
std::uint8_t* scratch(std::size_t size, std::size_t slot = 0) {
    // Two slots per thread, so packLocked can expand into slot 1 while its input still sits in
    // slot 0 (as stopBorrowing arranges). The buffers only grow and stay until the thread ends.
    thread_local std::vector<std::uint8_t> bytes[2];
    if (bytes[slot].size() < size) bytes[slot].resize(size);
    return bytes[slot].data();
}

}  // namespace

PixelTile::PixelTile(std::shared_ptr<const void> owner, const std::uint8_t* source, std::size_t stride,
                     std::size_t rowBytes, std::size_t rows)
    : rowBytes_(rowBytes), rows_(rows), owner_(std::move(owner)), borrowed_(source), stride_(stride) {
    liveTiles.fetch_add(1, std::memory_order_relaxed);
}

PixelTile::~PixelTile() {
    liveTiles.fetch_sub(1, std::memory_order_relaxed);
    // Undoes the counters only for owned forms; borrowed bytes belong to their owner, which is
    // simply released along with owner_.
    dropOwnBytesLocked();
}

void PixelTile::dropOwnBytesLocked() {
    // Subtracts exactly what packLocked, stopBorrowing and expandLocked added for this tile, so
    // the totals return to what they were without it.
    if (copy_) heldBytes.fetch_sub(size(), std::memory_order_relaxed);
    if (packed_.bytes) {
        heldBytes.fetch_sub(packed_.size, std::memory_order_relaxed);
        compressedFrom.fetch_sub(size(), std::memory_order_relaxed);
        compressedTo.fetch_sub(packed_.size, std::memory_order_relaxed);
    }
    copy_.reset();
    packed_ = {};
}

template <typename Use>
auto PixelTile::withBytes(Use&& use) const {
    const std::lock_guard lock(mutex_);
    if (borrowed_) return use(borrowed_, stride_);
    if (copy_) return use(copy_.get(), rowBytes_);
    // The expansion lands in this thread's slot-0 scratch, so the pointer is good only while `use`
    // runs; the next call on the same thread overwrites it.
    std::uint8_t* expanded = scratch(size());
    // Compressed bytes were expanded once and compared before the copy went.
    if (!tilecodec::unpack(packed_, expanded, size())) ns::fatalError("a picture tile does not expand");
    return use(expanded, rowBytes_);
}

void PixelTile::copyTo(std::uint8_t* target, std::size_t stride) const {
    withBytes([&](const std::uint8_t* bytes, std::size_t from) {
        copyRows(bytes, from, target, stride, rowBytes_, rows_);
    });
}

bool PixelTile::equals(const std::uint8_t* source, std::size_t stride) const {
    return withBytes([&](const std::uint8_t* bytes, std::size_t from) {
        for (std::size_t y = 0; y < rows_; ++y)
            if (std::memcmp(bytes + y * from, source + y * stride, rowBytes_) != 0) return false;
        return true;
    });
}

bool PixelTile::stopBorrowing(const void* lender) {
    const std::lock_guard lock(mutex_);
    // Returns true with nothing to do when the tile already owns its bytes or borrows from another
    // lender, so callers need not check first.
    if (!borrowed_ || owner_.get() != lender) return true;
    // A tile nothing holds warm is compressed straight from the borrowed bytes.
    if (warmth_.load(std::memory_order_acquire) == 0) {
        // Packing needs contiguous bytes, so the borrowed rows, which lie stride_ apart, are first
        // gathered into scratch rowBytes_ apart. If packing fails or does not round-trip, the code
        // falls through to a full copy.
        std::uint8_t* rows = scratch(size());
        copyRows(borrowed_, stride_, rows, rowBytes_, rowBytes_, rows_);
        if (packLocked(rows)) {
            stopBorrowingLocked();
            return true;
        }
    }
    auto copy = allocate(size());
    // Nothing changes on failure: borrowed_ and owner_ stay set, which keeps the tile readable.
    if (!copy) return false;
    copyRows(borrowed_, stride_, copy.get(), rowBytes_, rowBytes_, rows_);
    copy_ = std::move(copy);
    heldBytes.fetch_add(size(), std::memory_order_relaxed);
    stopBorrowingLocked();
    return true;
}

void PixelTile::stopBorrowingLocked() {
    borrowed_ = nullptr;
    owner_.reset();
}

void PixelTile::borrow(std::shared_ptr<const void> lender, const std::uint8_t* source, std::size_t stride) {
    const std::lock_guard lock(mutex_);
    // A tile that already borrows keeps its current lender, even when a different one is offered.
    if (borrowed_) return;
    // Owned bytes go first, because the borrowed bytes are the same bytes.
    dropOwnBytesLocked();
    owner_ = std::move(lender);
    borrowed_ = source;
    stride_ = stride;
}

bool PixelTile::addWarmth(int delta) {
    const int before = warmth_.fetch_add(delta, std::memory_order_acq_rel);
    // True only when the count crosses zero. For example, before 1 with delta -1 gives false !=
    // true, so true; before 2 with delta -1 stays nonzero on both sides and gives false.
    return (before == 0) != (before + delta == 0);
}

void PixelTile::settle() {
    const std::lock_guard lock(mutex_);
    if (borrowed_) return;
    const bool warm = warmth_.load(std::memory_order_acquire) > 0;
    if (warm && packed_.bytes) {
        expandLocked();
    } else if (!warm && copy_ && packLocked(copy_.get())) {
        // packLocked has already added the packed size to heldBytes, so the net change here is
        // packed size minus unpacked size.
        heldBytes.fetch_sub(size(), std::memory_order_relaxed);
        copy_.reset();
    }
}

bool PixelTile::packLocked(const std::uint8_t* bytes) {
    auto packed = tilecodec::pack(bytes, size());
    if (!packed.bytes) return false;
    // The bytes are given up only once the compressed ones are known to give them back.
    std::uint8_t* check = scratch(size(), 1);
    // The check expands into slot 1 so that it cannot overwrite `bytes` when they lie in slot 0.
    if (!tilecodec::unpack(packed, check, size()) || std::memcmp(check, bytes, size()) != 0) return false;
    packed_ = std::move(packed);
    heldBytes.fetch_add(packed_.size, std::memory_order_relaxed);
    compressedFrom.fetch_add(size(), std::memory_order_relaxed);
    compressedTo.fetch_add(packed_.size, std::memory_order_relaxed);
    return true;
}

void PixelTile::expandLocked() {
    auto copy = allocate(size());
    if (!copy) return;  // stays compressed, still readable
    if (!tilecodec::unpack(packed_, copy.get(), size())) ns::fatalError("a picture tile does not expand");
    copy_ = std::move(copy);
    heldBytes.fetch_add(size(), std::memory_order_relaxed);
    // Moves this tile's tally from the compressed counters back to an uncompressed copy.
    heldBytes.fetch_sub(packed_.size, std::memory_order_relaxed);
    compressedFrom.fetch_sub(size(), std::memory_order_relaxed);
    compressedTo.fetch_sub(packed_.size, std::memory_order_relaxed);
    packed_ = {};
}

bool PixelTile::isCompressed() const {
    const std::lock_guard lock(mutex_);
    return packed_.bytes != nullptr;
}

bool PixelTile::isBorrowed() const {
    const std::lock_guard lock(mutex_);
    return borrowed_ != nullptr;
}

PixelTile::Totals PixelTile::totals() {
    return {liveTiles.load(std::memory_order_relaxed), heldBytes.load(std::memory_order_relaxed),
            compressedFrom.load(std::memory_order_relaxed), compressedTo.load(std::memory_order_relaxed)};
}

void PixelTile::setCopyFailingForTesting(bool failing) { copyFailing.store(failing, std::memory_order_relaxed); }

}  // namespace cg
