#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/ui/ImageFiles/ByteWindow.h"

namespace ui {

// Reads numbers out of a file's bytes without trusting the file: every read
// is bounds-checked (a read past the end gives 0) and `has` tells whether a
// range lies inside the bytes without overflowing on hostile offsets. The
// bytes are a block in memory, or a file read through a window a piece at a
// time (a slice of it then stays valid until the next read).
class ByteView {
public:
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
    explicit ByteView(ByteWindow& file) : file_(&file), size_(file.size()) {}

    std::uint64_t size() const { return size_; }
    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    // The bytes in [offset, offset + length), or none when that runs outside
    // (or, through a window, is longer than ByteWindow::capacity).
    std::span<const std::uint8_t> slice(std::uint64_t offset, std::uint64_t length) const {
        if (!has(offset, length)) return {};
        if (file_)
            return length <= ByteWindow::capacity ? file_->at(offset, static_cast<std::size_t>(length))
                                                  : std::span<const std::uint8_t>();
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    bool matches(std::uint64_t offset, std::string_view text) const {
        const auto bytes = slice(offset, text.size());
        return bytes.size() == text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
    }

    std::uint8_t u8(std::uint64_t at) const {
        if (file_) return file_->u8(at);
        return at < size_ ? bytes_[static_cast<std::size_t>(at)] : 0;
    }
    std::uint32_t be16(std::uint64_t at) const { return std::uint32_t{u8(at)} << 8 | u8(at + 1); }
    std::uint32_t le16(std::uint64_t at) const { return std::uint32_t{u8(at + 1)} << 8 | u8(at); }
    std::uint32_t le24(std::uint64_t at) const { return std::uint32_t{u8(at + 2)} << 16 | le16(at); }
    std::uint32_t be32(std::uint64_t at) const { return be16(at) << 16 | be16(at + 2); }
    std::uint32_t le32(std::uint64_t at) const { return le16(at + 2) << 16 | le16(at); }
    std::uint64_t be64(std::uint64_t at) const { return std::uint64_t{be32(at)} << 32 | be32(at + 4); }
    std::uint64_t le64(std::uint64_t at) const { return std::uint64_t{le32(at + 4)} << 32 | le32(at); }

private:
    std::span<const std::uint8_t> bytes_;
    ByteWindow* file_ = nullptr;
    std::uint64_t size_ = 0;
};

}  // namespace ui
