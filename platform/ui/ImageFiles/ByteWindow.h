#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ui {

class ImageFile;

// A file's bytes for the readers that walk it front to back (the JPEG
// survey and decoder): from memory as they are, or from an open file a
// window at a time, so that a file is never held whole. A span it returns
// stays valid until the next call.
class ByteWindow {
public:
    // The most bytes `at` returns at once: more than the longest JPEG
    // segment (64 KiB), and large enough that reading costs few calls.
    static constexpr std::size_t capacity = 256 * 1024;

    explicit ByteWindow(std::span<const std::uint8_t> memory) : memory_(memory), size_(memory.size()) {}
    // The file must outlive the window.
    explicit ByteWindow(const ImageFile& file);

    std::uint64_t size() const { return size_; }
    // The `length` bytes at `offset` (at most `capacity`), or none when they
    // run past the end or cannot be read.
    std::span<const std::uint8_t> at(std::uint64_t offset, std::size_t length);
    // The bytes from `offset` on that are at hand at once: at least one
    // before the end; none at or past it, or when reading fails.
    std::span<const std::uint8_t> from(std::uint64_t offset);
    // The byte at `offset`, 0 past the end.
    std::uint8_t u8(std::uint64_t offset) {
        const auto byte = at(offset, 1);
        return byte.empty() ? 0 : byte[0];
    }

private:
    // Reads the window from `offset`; false when nothing could be read.
    bool fill(std::uint64_t offset);

    const ImageFile* file_ = nullptr;
    std::span<const std::uint8_t> memory_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

}  // namespace ui
