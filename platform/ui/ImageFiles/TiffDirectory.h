#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/ImageFiles/ByteView.h"

namespace ui {

// The first directory of a TIFF-structured block (a TIFF file, or EXIF data,
// which is laid out the same way), classic or big, read without trusting
// it: a directory or a value that runs past the end is reported (the status
// says truncated), never read.
class TiffDirectory {
public:
    enum class Status { read, truncated, damaged };

    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint64_t count = 0;
        // Where the values lie in the block, inline or not.
        std::uint64_t valueOffset = 0;
        // count × the type's size; 0 for a type this reader does not know.
        std::uint64_t valueBytes = 0;
        // Whether the values lie outside the entry itself.
        bool outOfLine = false;
    };

    explicit TiffDirectory(ByteView block);

    Status status() const { return status_; }
    // All the entries when the directory itself is there, even if some of
    // their values are not (number() then gives the fallback or 0).
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::uint16_t tag) const;
    // Value `index` of an entry of unsigned integers (BYTE, SHORT, LONG,
    // LONG8); `fallback` when the entry is absent or the value unreadable.
    std::uint64_t number(const Entry* entry, std::uint64_t index, std::uint64_t fallback = 0) const;
    std::uint64_t number(std::uint16_t tag, std::uint64_t fallback) const {
        return number(find(tag), 0, fallback);
    }

private:
    std::uint32_t u16(std::uint64_t at) const { return little_ ? bytes_.le16(at) : bytes_.be16(at); }
    std::uint32_t u32(std::uint64_t at) const { return little_ ? bytes_.le32(at) : bytes_.be32(at); }
    std::uint64_t u64(std::uint64_t at) const { return little_ ? bytes_.le64(at) : bytes_.be64(at); }

    ByteView bytes_;
    bool little_ = true;
    Status status_ = Status::damaged;
    std::vector<Entry> entries_;
};

}  // namespace ui
