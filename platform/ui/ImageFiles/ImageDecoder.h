#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ImageFiles/MemoryBudget.h"

namespace ui {

// What decoding gave: an image, or the reason there is none.
struct ImageDecodeResult {
    std::shared_ptr<Image> image;
    std::string error;
    // No image yet: a thumbnail whose memory, this many bytes, is not free
    // now (see decodeThumbnailFile); asked again once they are, it is made.
    std::uint64_t bytesWaitedFor = 0;

    explicit operator bool() const { return image != nullptr; }
    bool waitsForMemory() const { return bytesWaitedFor != 0; }
};

// Decodes JPEG, PNG, GIF, BMP, WebP and TIFF files into images of scale 1.
// The bitmap is always 8-bit premultiplied B, G, R, A (32-bit little-endian,
// device RGB), whatever the file holds (grey, palette, 16-bit, CMYK). The
// file's EXIF orientation (JPEG, TIFF, and PNG's eXIf chunk) becomes the
// image's orientation; the pixels stay as stored. JPEG files are decoded by
// libjpeg-turbo straight into that layout; the other formats by Qt's
// readers. Either way a file is read where it stands, a piece at a time as
// it is surveyed and decoded, never held whole.
//
// A path is opened only when it names a regular file, and never in a way
// that waits (a pipe, a device, a folder or a socket is refused, also when
// the path changes between the look and the open). A file's first bytes say
// whether it is an image of these formats before any more is read, and a
// file larger than `maxFileBytes` is refused before its structure is.
//
// Files are not trusted. Before any decoder sees one, its structure is read
// (ImageFileSurvey) and it is refused, with a message and without throwing,
// when it is empty, not an image of those formats (or of a kind of them not
// read: lossless, hierarchical or 12-bit JPEG), truncated (data it declares
// is missing, or too little to fill the size it claims), damaged, larger
// than `maxPixelCount` pixels, carrying more than `maxMetadataBytes` of
// metadata, or claiming more than `maxPixelsPerFileByte` pixels for each of
// its bytes. So a file of a few bytes, or a large one that is mostly a hole,
// never costs a decoder more than a few megabytes or milliseconds; an
// honest file costs about its pixels. Decoding then starts from a cleared
// buffer (or, for JPEG, writes every row of it), so a pixel the file does
// not define is transparent black, never leftover memory.
//
// Every function may be called from any thread, several at once.
class ImageDecoder {
public:
    static constexpr std::uint64_t maxPixelCount = 100'000'000;
    // Text, ICC profile and EXIF together; real photos carry well under 1 MB.
    static constexpr std::uint64_t maxMetadataBytes = 16 * 1024 * 1024;
    // Far denser than any photo or even flat artwork compresses; only a file
    // that claims a canvas it does not describe goes past it.
    static constexpr std::uint64_t maxPixelsPerFileByte = 16384;
    // Beyond what the largest image taken could need: 100 MP stored
    // uncompressed at 8 bytes a pixel (16-bit RGBA), its metadata, and room
    // to spare for the containers.
    static constexpr std::uint64_t maxFileBytes = std::uint64_t{1} << 30;
    static_assert(maxFileBytes > maxPixelCount * 8 + maxMetadataBytes);

    static ImageDecodeResult decodeFile(const std::string& path);
    static ImageDecodeResult decodeData(const std::vector<std::uint8_t>& data);

    // As decodeFile, at the size of a tile `side` pixels square: the pixels
    // scaled down, their aspect kept, until the shorter side is `side` pixels
    // (never enlarged; the longer side at most 4 × side). The same checks
    // refuse the same files, and the orientation is kept the same way. A JPEG
    // is decoded at a half, a quarter or an eighth of its size where that
    // still covers the tile (libjpeg-turbo scales while it decodes; at an
    // eighth a progressive file's AC scans are not even read), then scaled
    // smoothly to the tile's size; the other formats, which cannot be, are
    // decoded in full and scaled, the full bitmap dropped at once.
    //
    // The memory the decode will take is worked out from the file's survey
    // and taken from `budget` before anything is allocated, and given back
    // when the decode is done. Where it is not free now, nothing is decoded:
    // the result waits for memory (the caller asks again once the budget
    // gives some back); where it is more than the budget ever grants, the
    // file is refused with a message.
    static ImageDecodeResult decodeThumbnailFile(const std::string& path, std::uint32_t side,
                                                 MemoryBudget& budget = MemoryBudget::thumbnails());
};

}  // namespace ui
