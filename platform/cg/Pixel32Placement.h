#pragma once

#include <cstddef>
#include <cstdint>

namespace cg {

// Places 32-bit pixels by whole pixels, four at a time in SIMD registers:
// device pixel (i, j) of a block takes the image pixel `i × right + j × down`
// bytes from the image pixel of device pixel (0, 0). A move, a flip or a half
// turn has right = ±4 (image rows stay device rows); a quarter turn has
// down = ±4, and its blocks of 4 × 4 pixels are transposed in registers, so
// that the image is read along its rows and the device written along its
// rows.
struct Pixel32Placement {
    // Image bytes per device pixel to the right, and per device row down.
    std::ptrdiff_t right = 4, down = 0;
    // The offsets of the alpha and the skipped byte in a pixel (-1: none).
    int alpha = -1, skip = -1;
    // Source-over onto the device's pixels (premultiplied, as in
    // WholePixelDraw), or a plain copy where the device keeps nothing of its
    // own (no alpha, or memory whose pixels are all to be replaced). Either
    // way a skipped byte gets 255.
    bool blend = false;

    // Places `width` × `rows` pixels: `image` points at the image pixel of
    // device pixel (0, 0), `device` at device pixel (0, 0).
    void place(const std::uint8_t* image, std::uint8_t* device, std::ptrdiff_t deviceRow, long width,
               long rows) const;
};

}  // namespace cg
