#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace ui {

// Reads numbers out of a file's bytes without trusting the file: every read
// is bounds-checked (a read past the end gives 0) and `has` tells whether a
// range lies inside the bytes without overflowing on hostile offsets.
class ByteView {
public:
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    // The bytes in [offset, offset + length), or none when that runs outside.
    std::span<const std::uint8_t> slice(std::uint64_t offset, std::uint64_t length) const {
        if (!has(offset, length)) return {};
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    bool matches(std::uint64_t offset, std::string_view text) const {
        return has(offset, text.size()) && std::memcmp(bytes_.data() + offset, text.data(), text.size()) == 0;
    }

    std::uint8_t u8(std::uint64_t at) const {
        return at < bytes_.size() ? bytes_[static_cast<std::size_t>(at)] : 0;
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
};

}  // namespace ui
