#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// What an entry of the thumbnail cache must name for it to be the thumbnail
// of a photo as the photo is now.
struct ThumbnailStamp {
    std::string uri;             // "Thumb::URI"
    std::int64_t modified = 0;   // "Thumb::MTime": whole seconds, as stat gives them
    std::int64_t bytes = 0;      // "Thumb::Size": optional in an entry
};

// An entry's PNG bytes looked at before a pixel of it is decoded: its size
// from the header and its stamps from the text chunks (tEXt, zTXt, iTXt,
// before or after the pixels), a compressed stamp inflated only as far as a
// stamp can reach and other text never inflated. Nothing else in the file is read, so a file full of
// text or of pixels costs no more than walking its chunk headers.
class ThumbnailEntry {
public:
    // The largest file that can hold a thumbnail fitting a square of `edge`:
    // its pixels at 16 bits for each of four channels, stored without
    // compression, with room for the containers and a few kilobytes of
    // text. A larger file is no thumbnail and is not read.
    static std::uint64_t byteBudget(std::uint32_t edge);

    // The entry in `bytes`, or nothing when they are not a whole PNG (a
    // signature, a header first, every chunk inside the bytes, an end).
    static std::optional<ThumbnailEntry> read(std::vector<std::uint8_t> bytes);

    // The bytes entries' compressed text has inflated to so far in this
    // process, on every thread: what reading entries costs beyond walking
    // their chunks (only stamps are ever inflated).
    static std::uint64_t bytesInflated();

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    // Whether its stamps name the photo as stamped: the same URI and time,
    // and the same byte size where it gives one.
    bool names(const ThumbnailStamp& stamp) const;
    // The bytes without their text chunks, for a decoder: it then never
    // sees (or inflates) text the entry carries.
    std::vector<std::uint8_t> withoutText() &&;

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t width_ = 0, height_ = 0;
    std::optional<std::string> uri_, modified_, size_;
};

}  // namespace ui
