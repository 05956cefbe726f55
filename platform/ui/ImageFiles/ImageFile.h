#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace ui {

// A file opened for decoding, read where it stands (no copy of it is made
// here). Opening never blocks and never reads what is not a regular file:
// the path is opened without waiting (a pipe with no writer, a device) and
// what was opened is checked by its descriptor, so a file swapped for a pipe
// or a folder between a listing and the open is refused all the same.
// Reads may come from any thread; the object is not copied, only moved.
class ImageFile {
public:
    // The file, or the decoder's message for why it cannot be read.
    static std::variant<ImageFile, std::string> open(const std::string& path);

    ImageFile(ImageFile&& other) noexcept;
    ImageFile& operator=(ImageFile&& other) noexcept;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    ~ImageFile();

    // Its size in bytes when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads into `into` from `offset`; the count read, fewer at the end of
    // the file (or should it shrink or fail to read meanwhile).
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

private:
    ImageFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}

    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace ui
