#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cg {

// Lossless compression of tile bytes (zstd at its fastest level: on photos it
// keeps about a third of the bytes and expands at over a gigabyte a second per
// core; lz4 keeps about two thirds). Contexts are kept per thread.
namespace tilecodec {

struct Packed {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// The compressed bytes, or none when compression fails, memory cannot be had,
// or the result would not be smaller than the input.
Packed pack(const std::uint8_t* bytes, std::size_t size);
// Expands `packed` into exactly `size` bytes at `target`; false when the
// packed bytes do not expand to that many.
bool unpack(const Packed& packed, std::uint8_t* target, std::size_t size);

// While set, pack() fails as it does when memory cannot be had (for tests).
void setFailingForTesting(bool failing);

}  // namespace tilecodec
}  // namespace cg
