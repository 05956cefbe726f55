#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/cg/ColorSpace.h"
#include "platform/cg/Geometry.h"

namespace cg {

// Where the alpha channel of a pixel sits and whether colours are
// premultiplied by it (the low five bits of bitmap info).
enum class ImageAlphaInfo : std::uint32_t {
    none = 0,
    premultipliedLast = 1,
    premultipliedFirst = 2,
    last = 3,
    first = 4,
    noneSkipLast = 5,
    noneSkipFirst = 6,
    alphaOnly = 7,
};

// Bitmap info: the alpha info plus the byte order of a pixel's components.
// The default order is kept distinct from 32-bit big-endian, even where both
// lay the bytes out alike.
struct BitmapInfo {
    static constexpr std::uint32_t alphaInfoMask = 0x1F;
    static constexpr std::uint32_t floatComponents = 0x100;
    static constexpr std::uint32_t byteOrderMask = 0x7000;
    static constexpr std::uint32_t byteOrderDefault = 0;
    static constexpr std::uint32_t byteOrder16Little = 0x1000;
    static constexpr std::uint32_t byteOrder32Little = 0x2000;
    static constexpr std::uint32_t byteOrder16Big = 0x3000;
    static constexpr std::uint32_t byteOrder32Big = 0x4000;

    static constexpr std::uint32_t make(ImageAlphaInfo alpha, std::uint32_t byteOrder) {
        return static_cast<std::uint32_t>(alpha) | byteOrder;
    }
};

// An immutable bitmap. Held as std::shared_ptr<const Image>: the same object
// may be handed round and compared by identity.
class Image {
public:
    // Takes `bytes` (at least height × bytesPerRow of them). Absent when a
    // side is zero, the pixel size is not a whole number of components, the
    // row stride is too small for the width, or the bytes are too few.
    static std::shared_ptr<const Image> make(std::size_t width, std::size_t height,
                                             std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                                             std::size_t bytesPerRow,
                                             std::shared_ptr<const ColorSpace> colorSpace,
                                             std::uint32_t bitmapInfo, std::vector<std::uint8_t> bytes);
    // As make, over pixels that `owner` keeps alive and nobody changes while
    // the image lives (no copy).
    static std::shared_ptr<const Image> wrap(std::size_t width, std::size_t height,
                                             std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                                             std::size_t bytesPerRow,
                                             std::shared_ptr<const ColorSpace> colorSpace,
                                             std::uint32_t bitmapInfo, const std::uint8_t* data,
                                             std::shared_ptr<const void> owner);

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    std::size_t bitsPerComponent() const { return bitsPerComponent_; }
    std::size_t bitsPerPixel() const { return bitsPerPixel_; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    // May be absent.
    const std::shared_ptr<const ColorSpace>& colorSpace() const { return colorSpace_; }
    std::uint32_t bitmapInfo() const { return bitmapInfo_; }
    ImageAlphaInfo alphaInfo() const {
        return static_cast<ImageAlphaInfo>(bitmapInfo_ & BitmapInfo::alphaInfoMask);
    }
    std::uint32_t byteOrder() const { return bitmapInfo_ & BitmapInfo::byteOrderMask; }

    // The pixel data: height × bytesPerRow bytes, row 0 the top row.
    std::span<const std::uint8_t> data() const { return {data_, height_ * bytesPerRow_}; }
    const std::uint8_t* row(std::size_t y) const { return data_ + y * bytesPerRow_; }

    // The part of the bitmap inside `rect` (pixels, origin at the top left,
    // y down) as a new image of the same layout with packed rows: the
    // rectangle is rounded out to whole pixels and clipped to the bitmap, and
    // the pixels are copied exactly. Absent when the rectangle has no width or
    // no height, is null or not finite, or lies outside the bitmap.
    std::shared_ptr<const Image> cropping(const Rect& rect) const;

private:
    Image() = default;
    static bool validLayout(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                            std::size_t bitsPerPixel, std::size_t bytesPerRow, std::size_t byteCount);

    std::size_t width_ = 0, height_ = 0, bitsPerComponent_ = 0, bitsPerPixel_ = 0, bytesPerRow_ = 0;
    std::shared_ptr<const ColorSpace> colorSpace_;
    std::uint32_t bitmapInfo_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::shared_ptr<const void> owner_;
};

}  // namespace cg
