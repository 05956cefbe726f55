#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/ui/Image.h"

namespace ui {

// What an image file's own structure says, read before any decoder sees it:
// its format, its size in pixels, whether the data it declares is all there
// and can fill that size, how many bytes of metadata (text, ICC profile,
// EXIF) a decoder would keep, and an orientation the decoder does not read.
// Nothing here allocates more than a few bytes, whatever the file claims.
struct ImageFileSurvey {
    enum class Finding {
        sound,        // complete as far as its structure tells
        truncated,    // data it declares is missing, or cannot fill its size
        damaged,      // its structure cannot be read
        unsupported,  // not one of the formats surveyed
    };

    Finding finding = Finding::unsupported;
    // Why the file is truncated or damaged, for the refusal's message.
    std::string detail;
    // The decoder's name for the format: "jpeg", "png", "gif", "bmp", "webp"
    // or "tiff"; empty when unsupported.
    const char* format = "";
    // 0 while unknown.
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t metadataBytes = 0;
    std::optional<Image::Orientation> orientation;

    // The format whose signature the bytes start with (the name `format`
    // takes), or "" for none of those surveyed; a few bytes are enough.
    static const char* formatOf(std::span<const std::uint8_t> bytes);
    // Picks the format from the file's signature and surveys it.
    static ImageFileSurvey of(std::span<const std::uint8_t> bytes);

    // For the surveys of each format: mark the file and return it.
    ImageFileSurvey& truncated(std::string why);
    ImageFileSurvey& damaged(std::string why);
    ImageFileSurvey& cannotFillItsSize();
};

}  // namespace ui
