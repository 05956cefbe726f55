/*
 * Checks image layouts, builds images over owned or borrowed bytes, and crops them. make moves the
 * bytes into a shared vector and passes its data pointer, with the vector as owner, to wrap, which
 * checks the shape again and fills a new Image. cropping reads through pixels(), so let-go pixels
 * are restored first, then copies the clipped rows into fresh PixelStorage and wraps that storage
 * as the crop's owner.
 */
#include "platform/cg/Image.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/cg/PixelStorage.h"

namespace cg {
namespace {

// Rows of at least this many bytes in all are copied on every core.
constexpr std::size_t parallelBytes = std::size_t{1} << 18;

// Copies `bits` bits starting at bit `from` of `source` (most significant bit
// first, as packed pixels are stored) to the start of `target`.
void copyBits(const std::uint8_t* source, std::size_t from, std::uint8_t* target, std::size_t bits) {
    // Only sets bits, so the target must start zeroed; bits of the last target byte past `bits`
    // stay as they were.
    for (std::size_t i = 0; i < bits; ++i) {
        const std::size_t s = from + i;
        const int bit = (source[s / 8] >> (7 - s % 8)) & 1;
        target[i / 8] = static_cast<std::uint8_t>(target[i / 8] | bit << (7 - i % 8));
    }
}

}  // namespace

bool Image::validLayout(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                        std::size_t bitsPerPixel, std::size_t bytesPerRow, std::size_t byteCount) {
    if (width == 0 || height == 0 || bitsPerComponent == 0 || bitsPerPixel < bitsPerComponent) return false;
    if (bitsPerPixel % bitsPerComponent != 0) return false;
    constexpr std::size_t maxSize = std::numeric_limits<std::size_t>::max();
    if (width > (maxSize - 7) / bitsPerPixel) return false;
    // The least row that holds the width, rounded up to bytes: 3 pixels of 4 bits need 12 bits, so
    // 2 bytes.
    if (bytesPerRow < (width * bitsPerPixel + 7) / 8) return false;
    // bytesPerRow is at least 1 here, since width and bitsPerPixel are; the test keeps height ×
    // bytesPerRow from overflowing.
    if (height > maxSize / bytesPerRow) return false;
    return byteCount >= height * bytesPerRow;
}

std::shared_ptr<const Image> Image::make(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                         std::size_t bitsPerPixel, std::size_t bytesPerRow,
                                         std::shared_ptr<const ColorSpace> colorSpace, std::uint32_t bitmapInfo,
                                         std::vector<std::uint8_t> bytes) {
    if (!validLayout(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, bytes.size())) return nullptr;
    auto storage = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // Read into a local first, because argument evaluation order is unspecified and the move into
    // wrap's owner parameter empties storage.
    const std::uint8_t* data = storage->data();
    return wrap(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, std::move(colorSpace), bitmapInfo,
                data, std::move(storage));
}

std::shared_ptr<const Image> Image::wrap(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                         std::size_t bitsPerPixel, std::size_t bytesPerRow,
                                         std::shared_ptr<const ColorSpace> colorSpace, std::uint32_t bitmapInfo,
                                         const std::uint8_t* data, std::shared_ptr<const void> owner) {
    if (data == nullptr) return nullptr;
    // The largest byte count checks only the shape; the length of the buffer behind data rests
    // with the caller.
    if (!validLayout(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow,
                     std::numeric_limits<std::size_t>::max()))
        return nullptr;
    std::shared_ptr<Image> image(new Image());
    image->width_ = width;
    image->height_ = height;
    image->bitsPerComponent_ = bitsPerComponent;
    image->bitsPerPixel_ = bitsPerPixel;
    image->bytesPerRow_ = bytesPerRow;
    image->colorSpace_ = std::move(colorSpace);
    image->bitmapInfo_ = bitmapInfo;
    image->data_ = data;
    image->owner_ = std::move(owner);
    return image;
}

std::shared_ptr<const Image> Image::cropping(const Rect& rect) const {
    // The null rectangle's origin is infinite.
    if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) ||
        !std::isfinite(rect.size.height))
        return nullptr;
    // Rounding out would give a rectangle of no width a pixel's width.
    if (rect.isEmpty()) return nullptr;
    const Rect bounds(0, 0, static_cast<Float>(width_), static_cast<Float>(height_));
    // Rounds out, then clips: (1.5, 0.5, 2, 1) on a 3 × 2 bitmap rounds to (1, 0, 3, 2) and clips
    // to (1, 0, 2, 2).
    const Rect clipped = rect.integral().intersection(bounds);
    // A rectangle touching the bitmap only along an edge meets it in an empty rectangle and is
    // rejected here.
    if (clipped.isNull() || clipped.isEmpty()) return nullptr;

    const auto x0 = static_cast<std::size_t>(clipped.minX()), y0 = static_cast<std::size_t>(clipped.minY());
    const auto w = static_cast<std::size_t>(clipped.width()), h = static_cast<std::size_t>(clipped.height());
    const std::size_t rowBits = w * bitsPerPixel_;
    const std::size_t targetRow = (rowBits + 7) / 8;
    auto storage = PixelStorage::allocate(targetRow * h);
    if (!storage) return nullptr;
    std::uint8_t* target = storage->data();
    // Pixels let go are restored here, on every core, not inside the loop.
    const std::uint8_t* source = pixels();
    if (bitsPerPixel_ % 8 == 0) {
        const std::size_t offset = x0 * (bitsPerPixel_ / 8);
        // Each row writes its own targetRow bytes, so rows can be copied in parallel, which
        // happens once the crop reaches 1 << 18 bytes.
        const auto rows = static_cast<long>(h);
#pragma omp parallel for schedule(static) if (targetRow * h >= parallelBytes)
        for (long y = 0; y < rows; ++y) {
            const auto r = static_cast<std::size_t>(y);
            std::memcpy(target + r * targetRow, source + (y0 + r) * bytesPerRow_ + offset, targetRow);
        }
    } else {
        // Pixels that are not whole bytes are copied bit by bit on one thread, starting at bit x0
        // × bitsPerPixel of each source row.
        for (std::size_t y = 0; y < h; ++y)
            copyBits(source + (y0 + y) * bytesPerRow_, x0 * bitsPerPixel_, target + y * targetRow, rowBits);
    }
    // The crop keeps the colour space and bitmap info, takes the packed row size as bytesPerRow,
    // and takes its storage as owner.
    return wrap(w, h, bitsPerComponent_, bitsPerPixel_, targetRow, colorSpace_, bitmapInfo_, target,
                std::move(storage));
}

}  // namespace cg
