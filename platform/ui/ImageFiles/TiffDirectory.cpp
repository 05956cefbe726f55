/*
 * Reads a TIFF-structured block's byte order, version (42 classic, 43 BigTIFF) and first directory
 * into entries, each recording where its values lie, inline or out of line. status_ stays damaged
 * for a bad header, becomes truncated when the directory or a value runs past the block, and read
 * otherwise. number() checks bounds again on every read, so entries kept from a truncated
 * directory give the fallback instead of bytes past the end.
 */
#include "platform/ui/ImageFiles/TiffDirectory.h"

#include <algorithm>
#include <iterator>

namespace ui {
namespace {

// Bytes per value of each type: BYTE, ASCII, SHORT, LONG, RATIONAL, SBYTE,
// UNDEFINED, SSHORT, SLONG, SRATIONAL, FLOAT, DOUBLE, IFD, then (BigTIFF)
// LONG8, SLONG8, IFD8; 0 for a type this reader does not know.
std::uint64_t sizeOfType(std::uint16_t type) {
    // Indexed by type code; codes 14 and 15, and any past 18, give 0.
    constexpr std::uint8_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    return type < std::size(sizes) ? sizes[type] : 0;
}

// Directories hold few entries; more is a wrong offset, not a directory.
constexpr std::uint64_t maxBigTiffEntries = 4096;

}  // namespace

TiffDirectory::TiffDirectory(ByteView block) : bytes_(block) {
    if (!bytes_.has(0, 8)) {
        status_ = Status::truncated;
        return;
    }
    if (bytes_.matches(0, "II")) {
        little_ = true;
    } else if (bytes_.matches(0, "MM")) {
        little_ = false;
    } else {
        // No byte-order mark: status_ stays damaged.
        return;
    }
    const std::uint32_t version = u16(2);
    const bool big = version == 43;
    if (version != 42 && !big) return;
    // A BigTIFF header is 16 bytes and must give 8 as its offset size.
    if (big && (!bytes_.has(0, 16) || u16(4) != 8)) return;
    const std::uint64_t directory = big ? u64(8) : u32(4);
    const std::uint64_t countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, inlineBytes = big ? 8 : 4;
    if (!bytes_.has(directory, countBytes)) {
        status_ = Status::truncated;
        return;
    }
    const std::uint64_t count = big ? u64(directory) : u16(directory);
    // An empty directory counts as damaged; a classic count fits 16 bits, so only BigTIFF's needs
    // a cap, which also keeps count × entryBytes from overflowing.
    if (count == 0 || (big && count > maxBigTiffEntries)) return;
    if (!bytes_.has(directory + countBytes, count * entryBytes)) {
        status_ = Status::truncated;
        return;
    }
    entries_.reserve(static_cast<std::size_t>(count));
    bool truncated = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = directory + countBytes + i * entryBytes;
        Entry entry;
        entry.tag = static_cast<std::uint16_t>(u16(at));
        entry.type = static_cast<std::uint16_t>(u16(at + 2));
        entry.count = big ? u64(at + 4) : u32(at + 4);
        const std::uint64_t typeSize = sizeOfType(entry.type);
        // Example: a LONG of count 2 takes 8 bytes, out of line in a classic directory (over 4)
        // but inline in BigTIFF. A count whose product would wrap gives 0 here, which the next
        // line flags.
        entry.valueBytes = typeSize != 0 && entry.count <= UINT64_MAX / typeSize ? entry.count * typeSize : 0;
        const bool overflows = typeSize != 0 && entry.valueBytes == 0 && entry.count != 0;
        entry.outOfLine = overflows || entry.valueBytes > inlineBytes;
        const std::uint64_t field = at + (big ? 12 : 8);
        // Inline values start at the entry's own value field.
        entry.valueOffset = entry.outOfLine ? (big ? u64(field) : u32(field)) : field;
        // Kept, so that the entries that are there can still be read.
        if (overflows || (entry.outOfLine && !bytes_.has(entry.valueOffset, entry.valueBytes)))
            truncated = true;
        entries_.push_back(entry);
    }
    status_ = truncated ? Status::truncated : Status::read;
}

const TiffDirectory::Entry* TiffDirectory::find(std::uint16_t tag) const {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [tag](const Entry& e) { return e.tag == tag; });
    return it == entries_.end() ? nullptr : &*it;
}

std::uint64_t TiffDirectory::number(const Entry* entry, std::uint64_t index, std::uint64_t fallback) const {
    if (!entry || index >= entry->count) return fallback;
    const std::uint64_t size = sizeOfType(entry->type);
    // Keeps valueOffset + index × size from wrapping.
    if (size == 0 || index >= (UINT64_MAX - entry->valueOffset) / size) return fallback;
    if (!bytes_.has(entry->valueOffset + index * size, size)) return fallback;
    // Only unsigned integer types are decoded; any other known type, such as RATIONAL, gives the
    // fallback.
    switch (entry->type) {
        case 1:
            return bytes_.u8(entry->valueOffset + index);
        case 3:
            return u16(entry->valueOffset + index * 2);
        case 4:
        case 13:
            return u32(entry->valueOffset + index * 4);
        case 16:
        case 18:
            return u64(entry->valueOffset + index * 8);
        default:
            return fallback;
    }
}

}  // namespace ui
