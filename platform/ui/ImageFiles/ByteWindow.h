#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ui {

class ImageFile;

// A file's bytes for the readers that walk it (the surveys and the JPEG
// decoder): from memory as they are, or from an open file a window at a
// time, so that a file is never held whole. A few windows are kept, so that
// a reader going to and fro between two places (a TIFF's strip offsets and
// their byte counts) does not read the file again at every step. A span it
// returns stays valid until the next call.
class ByteWindow {
public:
    // The most bytes `at` returns at once: more than the longest JPEG
    // segment (64 KiB), and large enough that reading costs few calls.
    static constexpr std::size_t capacity = 256 * 1024;
    static constexpr std::size_t windowCount = 4;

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
    struct Window {
        std::vector<std::uint8_t> bytes;
        std::uint64_t start = 0;
        std::size_t length = 0;
        std::uint64_t lastUse = 0;

        bool holds(std::uint64_t offset, std::size_t count) const {
            return offset >= start && offset - start <= length && count <= length - (offset - start);
        }
    };

    // The window holding [offset, offset + length), read from the file into
    // the one used longest ago when none does; null when nothing could be read.
    Window* windowHolding(std::uint64_t offset, std::size_t length);

    const ImageFile* file_ = nullptr;
    std::span<const std::uint8_t> memory_;
    std::uint64_t size_ = 0;
    std::array<Window, windowCount> windows_;
    Window* last_ = &windows_[0];
    std::uint64_t uses_ = 0;
};

}  // namespace ui
