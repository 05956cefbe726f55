#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// Pixels to encode: rows of B, G, R, A bytes (alpha not premultiplied),
// `bytesPerRow` apart, row 0 the top row.
struct PngPixels {
    std::size_t width = 0;
    std::size_t height = 0;
    const std::uint8_t* data = nullptr;
    std::size_t bytesPerRow = 0;
    // Whether the file keeps the alpha channel (RGBA) or drops it (RGB).
    bool keepAlpha = false;
};

// A PNG file's bytes: 8 bits per channel, no interlace, each row filtered as
// libpng chooses by default (the filter whose bytes sum smallest), the rows
// compressed at zlib's level 4 into one zlib stream: within a few percent of
// level 6's size on photos, in a third of the time.
//
// The work is spread over the cores: the filtered bytes are compressed as
// bands, each filtering its own rows, primed with the 32 KiB before it and
// ended on a byte boundary with an empty stored block, so that the bands
// join into one stream that any decoder reads as one; the stream's Adler-32
// is combined from the bands'. Priming keeps the bands' cost in size to a
// fraction of a percent.
//
// Empty when the pixels are empty or compression fails.
std::vector<std::uint8_t> encodePng(const PngPixels& pixels);

// As encodePng, but gives up as soon as the file is known to take more than
// `mostBytes` (the bands compressed so far, all part of it, already do):
// empty then, with `tooLarge` set.
std::vector<std::uint8_t> encodePngWithin(const PngPixels& pixels, std::uint64_t mostBytes, bool& tooLarge);

// The most bytes encodePng gives for a width × height picture, with or
// without its alpha channel: its filtered rows as deflate stores bytes that
// do not compress, and the file's framing. Known before any pixel is read.
std::uint64_t pngSizeBound(std::size_t width, std::size_t height, bool keepAlpha);

// The fewest bytes any PNG of a width × height picture takes, with or
// without its alpha channel, however well its rows compress: deflate gives
// no fewer than 2 bits for 258 bytes (a longest match of 1-bit codes), and
// the file's framing. Known before any pixel is read.
std::uint64_t pngSizeFloor(std::size_t width, std::size_t height, bool keepAlpha);

}  // namespace ui
