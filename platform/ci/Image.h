#pragma once

#include <cstdint>
#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/ci/Tile.h"

namespace ci {

// A colour with straight (not premultiplied) alpha, each component 0 to 1.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

// A recipe for an image, evaluated only when rendered and only over the
// pixels asked for: a bitmap, a constant colour, a crop or a filter applied
// to other images. Its extent is in pixels with the origin at the bottom
// left and y up; it may be infinite, or null for an image with no pixels.
// Pixels are premultiplied floats; everything outside the extent is
// transparent. Held as std::shared_ptr<const Image>.
//
// A picture of the screens (ui::Image) is made into one through its bitmap:
// make(picture->cgImage()).
class Image : public std::enable_shared_from_this<Image> {
public:
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The bitmap's pixels with extent (0, 0, width, height), its top row at
    // the top. Absent without a bitmap or for a pixel layout that cannot be
    // read.
    static std::shared_ptr<const Image> make(std::shared_ptr<const cg::Image> bitmap);
    // The colour, premultiplied, everywhere (an infinite extent).
    static std::shared_ptr<const Image> make(const Color& color);

    cg::Rect extent() const { return extent_; }
    // Extent ∩ `rect`. A fractional rectangle keeps the pixels whose centres
    // lie inside it; the rest read transparent.
    std::shared_ptr<const Image> cropped(const cg::Rect& rect) const;

    // The pixels over `region`, transparent outside the extent. Throws
    // RenderError when a step would need a region too large to hold.
    Tile render(const PixelRect& region) const;

protected:
    explicit Image(const cg::Rect& extent) : extent_(extent) {}
    // The pixels over `region`, which lies within the whole pixels of the
    // extent.
    virtual Tile compute(const PixelRect& region) const = 0;

private:
    cg::Rect extent_;
};

// How many bitmap pixels all renders so far have read: a measure of how
// little of its sources a render touches.
std::uint64_t bitmapPixelsRead();

}  // namespace ci
