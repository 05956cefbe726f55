#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace ui {

// What decoding gave: an image, or the reason there is none.
struct ImageDecodeResult {
    std::shared_ptr<Image> image;
    std::string error;

    explicit operator bool() const { return image != nullptr; }
};

// Decodes image files into images of scale 1. The bitmap is always 8-bit
// premultiplied B, G, R, A (32-bit little-endian, device RGB), whatever the
// file holds (grey, palette, 16-bit, CMYK). The file's EXIF orientation
// becomes the image's orientation; the pixels stay as stored.
//
// Refused, with a message and without throwing: an empty file, one that is
// not an image, a truncated JPEG or PNG, and an image of more than
// `maxPixelCount` pixels, judged from its header before any pixel is decoded.
class ImageDecoder {
public:
    static constexpr std::uint64_t maxPixelCount = 100'000'000;

    static ImageDecodeResult decodeFile(const std::string& path);
    static ImageDecodeResult decodeData(const std::vector<std::uint8_t>& data);
};

}  // namespace ui
