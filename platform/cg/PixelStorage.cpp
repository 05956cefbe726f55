#include "platform/cg/PixelStorage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace cg {
namespace {
constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::size_t mapFrom = std::size_t{1} << 20;
}  // namespace

// ---- Reuse of large blocks ----

namespace {

// Clears a kept block for a caller that wants zeros, on every core rather
// than on the allocating thread alone (often the main thread).
void clear(std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t chunk = std::size_t{1} << 20;
    const auto chunks = static_cast<long>((size + chunk - 1) / chunk);
#pragma omp parallel for schedule(static) if (chunks >= 4)
    for (long c = 0; c < chunks; ++c) {
        const std::size_t from = static_cast<std::size_t>(c) * chunk;
        std::memset(bytes + from, 0, std::min(chunk, size - from));
    }
}

struct Mapping {
    void* mapping;
    std::size_t mappingSize;
    std::uint8_t* data;
    std::size_t capacity;  // usable bytes from data
};

// Mapped blocks let go recently, for the next large allocation that fits.
class BlockPool {
public:
    // Never destroyed: storage may outlive every other static.
    static BlockPool& shared() {
        static BlockPool* const pool = new BlockPool();
        return *pool;
    }

    // The smallest kept block of `bytes` to twice that, taken out of the pool.
    std::optional<Mapping> take(std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (fits(*it, bytes) && (best == blocks_.end() || it->capacity < best->capacity)) best = it;
        if (best == blocks_.end()) return std::nullopt;
        const Mapping found = *best;
        kept_ -= found.capacity;
        blocks_.erase(best);
        return found;
    }

    // How many kept blocks an allocation of `bytes` could take.
    std::size_t countFitting(std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(
            std::count_if(blocks_.begin(), blocks_.end(), [&](const Mapping& block) { return fits(block, bytes); }));
    }

    // Unmaps every kept block.
    void empty() {
        std::vector<Mapping> dropped;
        {
            const std::lock_guard lock(mutex_);
            dropped.swap(blocks_);
            kept_ = 0;
        }
        for (const Mapping& block : dropped) munmap(block.mapping, block.mappingSize);
    }

    // Keeps the block, or unmaps it when the pool is full.
    void give(const Mapping& block) {
        {
            const std::lock_guard lock(mutex_);
            if (kept_ + block.capacity <= most) {
                blocks_.push_back(block);
                kept_ += block.capacity;
                return;
            }
        }
        munmap(block.mapping, block.mappingSize);
    }

private:
    static bool fits(const Mapping& block, std::size_t bytes) {
        return block.capacity >= bytes && block.capacity / 2 <= bytes;
    }

    // Four camera pictures: a brush stroke draws into one, its end takes two
    // more at once (the picture baked for the canvas and the one committed
    // to the history), and the history gives older ones back only later. A
    // save lets go of them all before it encodes (letGoOfKeptBlocks).
    static constexpr std::size_t most = std::size_t{256} << 20;
    std::mutex mutex_;
    std::vector<Mapping> blocks_;
    std::size_t kept_ = 0;
};

}  // namespace

std::shared_ptr<PixelStorage> PixelStorage::allocateForOverwrite(std::size_t bytes) { return make(bytes, false); }

void PixelStorage::keepReady(std::size_t bytes, std::size_t count) {
    if (bytes < mapFrom) return;
    std::vector<std::shared_ptr<PixelStorage>> made;
    for (std::size_t i = BlockPool::shared().countFitting(bytes); i < count; ++i) {
        auto storage = make(bytes, false, false);
        if (!storage) break;
        // A write to each page maps it (a huge page at a time where the
        // system has them); the zeros it writes are what a new page holds.
        constexpr std::size_t page = 4096;
        for (std::size_t at = 0; at < bytes; at += page) storage->data_[at] = 0;
        made.push_back(std::move(storage));
    }
    // Each block goes to the pool as `made` lets it go.
}

void PixelStorage::letGoOfKeptBlocks() { BlockPool::shared().empty(); }

// ---- end of reuse of large blocks ----

std::shared_ptr<PixelStorage> PixelStorage::allocate(std::size_t bytes) { return make(bytes, true); }

std::shared_ptr<PixelStorage> PixelStorage::make(std::size_t bytes, bool zeroed, bool pooled) {
    std::shared_ptr<PixelStorage> storage(new PixelStorage());
    storage->size_ = bytes;
    if (bytes < mapFrom) {
        storage->data_ = static_cast<std::uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
        if (storage->data_ == nullptr) return nullptr;
        return storage;
    }
    if (bytes > SIZE_MAX - 2 * hugePage) return nullptr;
    // One huge page more than needed, so the block can start on a huge-page boundary.
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    if (const auto kept = pooled ? BlockPool::shared().take(rounded) : std::nullopt) {
        storage->mapping_ = kept->mapping;
        storage->mappingSize_ = kept->mappingSize;
        storage->data_ = kept->data;
        if (zeroed) clear(storage->data_, bytes);
        return storage;
    }
    const std::size_t mappingSize = rounded + hugePage;
    void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping) + hugePage - 1) / hugePage * hugePage;
    madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
    storage->mapping_ = mapping;
    storage->mappingSize_ = mappingSize;
    storage->data_ = reinterpret_cast<std::uint8_t*>(start);
    return storage;
}

PixelStorage::~PixelStorage() {
    if (mapping_ != nullptr)
        BlockPool::shared().give({mapping_, mappingSize_, data_, mappingSize_ - hugePage});
    else
        std::free(data_);
}

}  // namespace cg
