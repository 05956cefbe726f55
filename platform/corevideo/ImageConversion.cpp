/*
 * Copies a 32BGRA PixelBuffer into new pixel storage with the same stride, forcing each pixel's
 * fourth byte to 255 and copying row padding as it is. It then wraps that storage as a cg::Image,
 * which takes ownership.
 */
#include "platform/corevideo/ImageConversion.h"

#include <cstdint>
#include <cstring>

#include "platform/cg/PixelStorage.h"

namespace corevideo {

std::shared_ptr<const cg::Image> createImage(const PixelBuffer& pixelBuffer) {
    const std::size_t stride = pixelBuffer.bytesPerRow(), height = pixelBuffer.height(), width = pixelBuffer.width();
    // One pass: each row copied with its skipped bytes set.
    auto bytes = cg::PixelStorage::allocateForOverwrite(stride * height);
    // A failed allocation gives a null image rather than an exception.
    if (!bytes) return nullptr;
    const auto rows = static_cast<long long>(height);
#pragma omp parallel for schedule(static) if (stride * height >= (std::size_t{1} << 22))
    for (long long y = 0; y < rows; ++y) {
        const std::uint8_t* from = pixelBuffer.bytes() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* to = bytes->data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t pixel;
            // memcpy reads the pixel without assuming 4-byte alignment.
            std::memcpy(&pixel, from + x * 4, 4);
            pixel |= 0xFF000000u;  // B, G, R, X in memory: X is the high byte
            std::memcpy(to + x * 4, &pixel, 4);
        }
        // Padding past width × 4 is copied as well, so no byte of the new storage is left
        // unwritten.
        std::memcpy(to + width * 4, from + width * 4, stride - width * 4);
    }
    // The data pointer is taken before bytes is moved into the image.
    const std::uint8_t* data = bytes->data();
    return cg::Image::wrap(width, height, 8, 32, stride, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::noneSkipFirst, cg::BitmapInfo::byteOrder32Little),
                           data, std::move(bytes));
}

}  // namespace corevideo
