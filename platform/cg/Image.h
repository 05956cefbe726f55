#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/cg/ColorSpace.h"
#include "platform/cg/Geometry.h"

namespace cg {

class TiledPixels;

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
//
// The pixels of an image in an edit history may be kept as tiles shared with
// the image before it (keepAsTiles); its contiguous pixels can then be let go
// and are restored on the next read, on every core. Reading is thread-safe,
// and the pixels a reader got stay valid while it holds the image: they are
// let go only when nothing else holds it (releasePixels).
class Image : public std::enable_shared_from_this<Image> {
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
    std::span<const std::uint8_t> data() const { return {pixels(), height_ * bytesPerRow_}; }
    const std::uint8_t* row(std::size_t y) const { return pixels() + y * bytesPerRow_; }

    // The part of the bitmap inside `rect` (pixels, origin at the top left,
    // y down) as a new image of the same layout with packed rows: the
    // rectangle is rounded out to whole pixels and clipped to the bitmap, and
    // the pixels are copied exactly. Absent when the rectangle has no width or
    // no height, is null or not finite, or lies outside the bitmap.
    std::shared_ptr<const Image> cropping(const Rect& rect) const;

    // ---- Pixels kept as shared tiles ----
    // Keeps the pixels as a table of tiles, sharing each tile whose bytes
    // equal the same tile of `previous` (an image kept as tiles, with the
    // same height and bytes per row). The table is made on the settling
    // thread (TiledPixels), after every table and tile change asked for
    // before it; until it is there the image keeps its contiguous pixels and
    // is not kept as tiles. Reading gives the same bytes throughout. Then
    // `made` runs on the main queue, once the holds on both images that the
    // settling thread took are given back there: whatever the main thread
    // then decides about their pixels comes after that thread's reads.
    // Nothing happens to an image already asked to be kept as tiles, and
    // nothing but `made` when memory for the table cannot be had.
    void keepAsTiles(std::shared_ptr<const Image> previous, std::function<void()> made = {}) const;
    bool isKeptAsTiles() const { return tiles_.load(std::memory_order_acquire) != nullptr; }
    // The table, for measurements and tests; absent unless kept as tiles.
    const TiledPixels* tiles() const { return tiles_.load(std::memory_order_acquire); }
    // Warm tiles stay uncompressed: for images on screen or next to it.
    void setWarm(bool warm) const;
    // Lets the contiguous pixels of an image kept as tiles go: reads restore
    // them from the tiles. Only for a caller that knows nobody else holds
    // the image, so nobody reads them now. The tiles that borrowed them take
    // bytes of their own on the settling thread, and the memory goes once
    // they have (it stays while memory for their bytes cannot be had).
    void releasePixels() const;
    // Lets the tiles of an image kept as tiles that has its contiguous pixels
    // borrow them, instead of holding bytes of their own: for an image that
    // stays on screen a while. The tiles change on the settling thread.
    void lendPixels() const;
    // Whether the contiguous pixels are there, so that a read costs nothing.
    bool hasPixels() const { return data_.load(std::memory_order_acquire) != nullptr; }
    // Called on the reading thread after a read restored an image's pixels.
    static void setRestoreObserver(std::function<void()> observer);
    // ---- end of pixels kept as shared tiles ----

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

private:
    Image();
    const std::uint8_t* pixels() const {
        const std::uint8_t* p = data_.load(std::memory_order_acquire);
        return p ? p : restore();
    }
    const std::uint8_t* restore() const;
    static bool validLayout(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                            std::size_t bitsPerPixel, std::size_t bytesPerRow, std::size_t byteCount);

    std::size_t width_ = 0, height_ = 0, bitsPerComponent_ = 0, bitsPerPixel_ = 0, bytesPerRow_ = 0;
    std::shared_ptr<const ColorSpace> colorSpace_;
    std::uint32_t bitmapInfo_ = 0;
    // Guards owner_, lease_, lent_ and the letting go and restoring of the pixels.
    mutable std::mutex pixelsMutex_;
    // Absent only while an image kept as tiles has let its pixels go.
    mutable std::atomic<const std::uint8_t*> data_{nullptr};
    mutable std::shared_ptr<const void> owner_;
    // What tiles that borrow the pixels hold: one hold on owner_, so that
    // owner_'s count tells who else keeps the memory.
    mutable std::shared_ptr<const void> lease_;
    // Owned; set once, by the settling thread.
    mutable std::atomic<TiledPixels*> tiles_{nullptr};
    mutable std::atomic<bool> tilingAsked_{false};
    // The tiles borrow the present contiguous pixels (or are asked to).
    mutable bool lent_ = false;
};

}  // namespace cg
