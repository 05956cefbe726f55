/*
 * Wraps zstd compression of tile bytes. Each thread gets its own contexts and output buffer,
 * created on that thread's first use and freed when the thread ends. pack compresses into the
 * buffer and then copies only the written bytes into a fresh array; unpack accepts only the exact
 * expected size.
 */
#include "platform/cg/TileCodec.h"

#include <zstd.h>

#include <atomic>
#include <cstring>
#include <new>

namespace cg::tilecodec {
namespace {

constexpr int level = 1;

std::atomic<bool> failing{false};

// One compression and one expansion context per thread, freed with it.
struct Contexts {
    ZSTD_CCtx* compress = nullptr;
    ZSTD_DCtx* expand = nullptr;
    std::unique_ptr<std::uint8_t[]> scratch;
    std::size_t scratchSize = 0;
    ~Contexts() {
        ZSTD_freeCCtx(compress);
        ZSTD_freeDCtx(expand);
    }
};

Contexts& contexts() {
    thread_local Contexts mine;
    return mine;
}

}  // namespace

Packed pack(const std::uint8_t* bytes, std::size_t size) {
    if (failing.load(std::memory_order_relaxed)) return {};
    Contexts& c = contexts();
    if (!c.compress && !(c.compress = ZSTD_createCCtx())) return {};
    const std::size_t bound = ZSTD_compressBound(size);
    // The scratch buffer only grows. A failed growth leaves it marked empty, so the next call
    // tries again.
    if (c.scratchSize < bound) {
        c.scratch.reset(new (std::nothrow) std::uint8_t[bound]);
        c.scratchSize = c.scratch ? bound : 0;
        if (!c.scratch) return {};
    }
    const std::size_t written = ZSTD_compressCCtx(c.compress, c.scratch.get(), bound, bytes, size, level);
    // Output that is not smaller than the input counts as a failure, so callers keep their
    // uncompressed bytes.
    if (ZSTD_isError(written) || written >= size) return {};
    // Keep only what was written: the bound is larger than the input.
    Packed packed{std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[written]), written};
    if (!packed.bytes) return {};
    std::memcpy(packed.bytes.get(), c.scratch.get(), written);
    return packed;
}

bool unpack(const Packed& packed, std::uint8_t* target, std::size_t size) {
    Contexts& c = contexts();
    if (!c.expand && !(c.expand = ZSTD_createDCtx())) return false;
    const std::size_t written = ZSTD_decompressDCtx(c.expand, target, size, packed.bytes.get(), packed.size);
    // A frame that expands to any other byte count than `size` also counts as a failure.
    return !ZSTD_isError(written) && written == size;
}

void setFailingForTesting(bool value) { failing.store(value, std::memory_order_relaxed); }

}  // namespace cg::tilecodec
