#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/ui/Image.h"

namespace ui {

class ByteWindow;

// What an image file's own structure says, read before any decoder sees it:
// its format, its size in pixels, whether the data it declares is all there
// and can fill that size, how many bytes of metadata (text, ICC profile,
// EXIF) a decoder would keep, and an orientation the decoder does not read.
// Nothing here allocates more than a few bytes, whatever the file claims.
struct ImageFileSurvey {
    enum class Finding {
        sound,            // complete as far as its structure tells
        truncated,        // data it declares is missing, or cannot fill its size
        damaged,          // its structure cannot be read
        unsupportedKind,  // of a format surveyed, in a kind its decoder does not read
        unsupported,      // not one of the formats surveyed
    };

    Finding finding = Finding::unsupported;
    // Why the file is truncated, damaged or of a kind not read, for the
    // refusal's message.
    std::string detail;
    // The decoder's name for the format: "jpeg", "png", "gif", "bmp", "webp"
    // or "tiff"; empty when unsupported.
    const char* format = "";
    // 0 while unknown.
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t metadataBytes = 0;
    std::optional<Image::Orientation> orientation;
    // How many bytes from its start the file declares as its own, where a
    // decoder reads all of them (WebP's RIFF size); 0 for the whole file.
    std::uint64_t declaredBytes = 0;

    // The format whose signature the bytes start with (the name `format`
    // takes), or "" for none of those surveyed; a few bytes are enough.
    static const char* formatOf(std::span<const std::uint8_t> bytes);
    // Picks the format from the file's signature and surveys it, reading
    // the file through the window (never whole).
    static ImageFileSurvey of(ByteWindow& file);

    // Whether the size found is more pixels than any image decoded
    // (ImageDecoder::maxPixelCount): such a file is refused for its size, so
    // a survey need not walk what the size would make it walk.
    bool isBeyondPixelCap() const;

    // For the surveys of each format: mark the file and return it.
    ImageFileSurvey& truncated(std::string why);
    ImageFileSurvey& damaged(std::string why);
    ImageFileSurvey& unsupportedKind(std::string why);
    ImageFileSurvey& cannotFillItsSize();
};

}  // namespace ui
