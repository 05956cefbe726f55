#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/cg/Geometry.h"
#include "platform/cg/PixelLayout.h"

namespace cg {

// A drawing of an image that moves it by whole pixels, flips it or turns it by
// quarter turns: every device pixel it covers takes exactly one image pixel,
// unchanged, so it is copied rather than sampled.
class WholePixelDraw {
public:
    // For `imageToDevice`, from the image's top-down pixels to the bitmap's,
    // clipped to the bitmap. Absent when the map is not of that kind, or
    // reaches outside the image.
    static std::optional<WholePixelDraw> of(const AffineTransform& imageToDevice, long imageWidth,
                                            long imageHeight, long deviceWidth, long deviceHeight);

    // The device pixels covered: x in [x0, x1), y in [y0, y1).
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The image pixels they read: u in [u0, u1), v in [v0, v1).
    long u0 = 0, v0 = 0, u1 = 0, v1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }

    // Composites source-over the image pixels onto the device pixels, both of
    // `layout`: `image` points at image pixel (u0, v0), `device` at device
    // pixel (x0, y0). A skipped byte gets 255. With `overwrite` the device
    // pixels are taken as transparent, whatever they hold: each takes its
    // image pixel as it is (what source-over onto transparent gives), without
    // being read.
    void run(const PixelLayout& layout, const std::uint8_t* image, std::ptrdiff_t imageBytesPerRow,
             std::uint8_t* device, std::ptrdiff_t deviceBytesPerRow, bool overwrite = false) const;

private:
    // The image pixel under the centre of device pixel (x, y).
    void source(long x, long y, long& u, long& v) const;

    // The map's inverse, a signed permutation (its transpose), and its offset.
    long a_ = 1, b_ = 0, c_ = 0, d_ = 1, tx_ = 0, ty_ = 0;
};

}  // namespace cg
