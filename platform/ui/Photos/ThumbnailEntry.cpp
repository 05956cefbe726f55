#include "platform/ui/Photos/ThumbnailEntry.h"

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/ui/ImageFiles/ByteView.h"

namespace ui {
namespace {

constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Far past the longest URI a path can give (4096 bytes, each escaped to
// three), and a bound on what a compressed stamp may inflate to.
constexpr std::size_t maxStampBytes = 64 * 1024;

bool isText(std::string_view type) { return type == "tEXt" || type == "zTXt" || type == "iTXt"; }

// What every entry's compressed text has inflated to so far.
std::atomic<std::uint64_t> inflatedSoFar{0};

// The text a zlib stream inflates to, or nothing when it is broken or would
// inflate past maxStampBytes (it stops there).
std::optional<std::string> inflated(std::span<const std::uint8_t> compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    std::string text(maxStampBytes + 1, '\0');
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = static_cast<uInt>(text.size());
    const int status = inflate(&stream, Z_FINISH);
    const std::size_t produced = text.size() - stream.avail_out;
    inflateEnd(&stream);
    inflatedSoFar += produced;
    if (status != Z_STREAM_END || produced > maxStampBytes) return std::nullopt;
    text.resize(produced);
    return text;
}

std::string_view stringAt(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A text chunk's keyword and its text as stored (compressed or not).
struct TextChunk {
    std::string_view keyword;
    bool compressed = false;
    std::span<const std::uint8_t> stored;
};

// The parts of a text chunk's data (`type` one of isText's), or nothing when
// it is malformed. Nothing is inflated.
std::optional<TextChunk> textChunkOf(std::string_view type, std::span<const std::uint8_t> data) {
    const std::string_view all = stringAt(data);
    const std::size_t end = all.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    TextChunk chunk{.keyword = all.substr(0, end), .compressed = type == "zTXt"};
    std::size_t at = end + 1;
    if (type == "iTXt") {
        // A compression flag and method, then a language tag and a
        // translated keyword, each ended by a zero byte.
        if (all.size() < at + 2) return std::nullopt;
        chunk.compressed = all[at] != 0;
        at += 2;
        for (int skipped = 0; skipped < 2; ++skipped) {
            const std::size_t zero = all.find('\0', at);
            if (zero == std::string_view::npos) return std::nullopt;
            at = zero + 1;
        }
    } else if (chunk.compressed) {
        ++at;  // the compression method
    }
    if (at > all.size()) return std::nullopt;
    chunk.stored = data.subspan(at);
    return chunk;
}

// A chunk's text, inflated when compressed, or nothing when it is broken or
// longer than a stamp can be.
std::optional<std::string> textOf(const TextChunk& chunk) {
    if (chunk.compressed) return inflated(chunk.stored);
    if (chunk.stored.size() > maxStampBytes) return std::nullopt;
    return std::string(stringAt(chunk.stored));
}

// A whole number in decimal digits, a minus sign allowed before them (a time
// before 1970), as the stamps hold them; nothing for any other text.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Calls `chunk(type, offset, length)` for each chunk from the header to the
// end; false when the bytes are not a whole PNG or `chunk` says stop.
template <typename Chunk>
bool walkChunks(const ByteView& file, Chunk&& chunk) {
    if (!file.matches(0, std::string_view(reinterpret_cast<const char*>(signature), sizeof signature))) return false;
    std::uint64_t at = sizeof signature;
    for (bool first = true;; first = false) {
        if (!file.has(at, 8)) return false;
        const std::uint64_t length = file.be32(at);
        const std::string_view type = stringAt(file.slice(at + 4, 4));
        if (length > 0x7FFFFFFF || !file.has(at + 8, length + 4)) return false;
        if (first != (type == "IHDR")) return false;
        const bool last = type == "IEND";  // before `chunk`, which may move the bytes
        if (!chunk(type, at, length)) return false;
        if (last) return true;
        at += 8 + length + 4;
    }
}

}  // namespace

std::uint64_t ThumbnailEntry::byteBudget(std::uint32_t edge) {
    const std::uint64_t rows = edge, rowBytes = 1 + std::uint64_t{edge} * 8;
    const std::uint64_t pixels = rows * rowBytes;
    // Stored deflate blocks add 5 bytes to every 65535, chunks 12 to every
    // few kilobytes: a sixty-fourth covers both.
    return pixels + pixels / 64 + 64 * 1024;
}

std::optional<ThumbnailEntry> ThumbnailEntry::read(std::vector<std::uint8_t> bytes) {
    ThumbnailEntry entry;
    const ByteView file(bytes);
    const bool whole = walkChunks(file, [&](std::string_view type, std::uint64_t at, std::uint64_t length) {
        if (type == "IHDR") {
            if (length != 13) return false;
            entry.width_ = file.be32(at + 8);
            entry.height_ = file.be32(at + 12);
            return true;
        }
        if (!isText(type)) return true;
        const auto chunk = textChunkOf(type, file.slice(at + 8, length));
        if (!chunk) return true;  // malformed text names no stamp: skipped as any other
        std::optional<std::string>* stamp = chunk->keyword == "Thumb::URI"     ? &entry.uri_
                                            : chunk->keyword == "Thumb::MTime" ? &entry.modified_
                                            : chunk->keyword == "Thumb::Size"  ? &entry.size_
                                                                               : nullptr;
        if (!stamp) return true;  // another key's text: skipped, never inflated
        // A stamp given twice, or that cannot be read, leaves the entry
        // naming nothing for sure.
        if (*stamp) return false;
        *stamp = textOf(*chunk);
        return stamp->has_value();
    });
    if (!whole || entry.width_ == 0 || entry.height_ == 0) return std::nullopt;
    entry.bytes_ = std::move(bytes);
    return entry;
}

std::uint64_t ThumbnailEntry::bytesInflated() { return inflatedSoFar.load(); }

bool ThumbnailEntry::names(const ThumbnailStamp& stamp) const {
    if (!uri_ || *uri_ != stamp.uri || !modified_ || wholeNumber(*modified_) != stamp.modified) return false;
    return !size_ || wholeNumber(*size_) == stamp.bytes;
}

std::vector<std::uint8_t> ThumbnailEntry::withoutText() && {
    std::vector<std::uint8_t> bytes = std::move(bytes_);
    std::size_t kept = sizeof signature;
    walkChunks(ByteView(bytes), [&](std::string_view type, std::uint64_t at, std::uint64_t length) {
        const std::size_t whole = 8 + length + 4;
        if (!isText(type)) {
            std::memmove(bytes.data() + kept, bytes.data() + at, whole);
            kept += whole;
        }
        return true;
    });
    bytes.resize(kept);
    return bytes;
}

}  // namespace ui
