#include "Quillmoren/Canvas/Utility.h"

#include "platform/corevideo/ImageConversion.h"
#include "platform/corevideo/PixelBuffer.h"

namespace quillmoren {

std::shared_ptr<const cg::Image> Utility::makeImage(const std::shared_ptr<mtl::Texture>& texture) {
    if (!texture) return nullptr;
    const std::size_t width = texture->width();
    const std::size_t height = texture->height();

    corevideo::PixelBufferAttributes attributes;
    attributes.metalCompatibility = true;
    attributes.cgImageCompatibility = true;
    attributes.width = width;
    attributes.height = height;
    attributes.pixelFormatType = corevideo::kPixelFormatType32BGRA;
    std::shared_ptr<corevideo::PixelBuffer> pixelBuffer;
    const corevideo::Return status = corevideo::PixelBuffer::create(
        width, height, corevideo::kPixelFormatType32BGRA, attributes, pixelBuffer);
    if (status != corevideo::kReturnSuccess || !pixelBuffer) return nullptr;

    pixelBuffer->lockBaseAddress(0);
    const std::size_t bytesPerRow = pixelBuffer->bytesPerRow();
    if (void* base = pixelBuffer->baseAddress()) {
        texture->getBytes(base, bytesPerRow, mtl::Region::make2D(0, 0, width, height), 0);
    }
    pixelBuffer->unlockBaseAddress(0);

    return corevideo::createImage(*pixelBuffer);
}

}  // namespace quillmoren
