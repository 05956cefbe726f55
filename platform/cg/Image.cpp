#include "platform/cg/Image.h"

#include <limits>

namespace cg {

bool Image::validLayout(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                        std::size_t bitsPerPixel, std::size_t bytesPerRow, std::size_t byteCount) {
    if (width == 0 || height == 0 || bitsPerComponent == 0 || bitsPerPixel < bitsPerComponent) return false;
    if (bitsPerPixel % bitsPerComponent != 0) return false;
    constexpr std::size_t maxSize = std::numeric_limits<std::size_t>::max();
    if (width > (maxSize - 7) / bitsPerPixel) return false;
    if (bytesPerRow < (width * bitsPerPixel + 7) / 8) return false;
    if (height > maxSize / bytesPerRow) return false;
    return byteCount >= height * bytesPerRow;
}

std::shared_ptr<const Image> Image::make(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                         std::size_t bitsPerPixel, std::size_t bytesPerRow,
                                         std::shared_ptr<const ColorSpace> colorSpace, std::uint32_t bitmapInfo,
                                         std::vector<std::uint8_t> bytes) {
    if (!validLayout(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, bytes.size())) return nullptr;
    auto storage = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    const std::uint8_t* data = storage->data();
    return wrap(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, std::move(colorSpace), bitmapInfo,
                data, std::move(storage));
}

std::shared_ptr<const Image> Image::wrap(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                         std::size_t bitsPerPixel, std::size_t bytesPerRow,
                                         std::shared_ptr<const ColorSpace> colorSpace, std::uint32_t bitmapInfo,
                                         const std::uint8_t* data, std::shared_ptr<const void> owner) {
    if (data == nullptr) return nullptr;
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

}  // namespace cg
