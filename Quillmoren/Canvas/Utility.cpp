#include "Quillmoren/Canvas/Utility.h"

#include <utility>
#include <vector>

#include "platform/cg/BitmapContext.h"
#include "platform/cg/ColorSpace.h"
#include "platform/corevideo/ImageConversion.h"
#include "platform/corevideo/PixelBuffer.h"
#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"

namespace quillmoren {

namespace {

// Bitmaps of any layout other than 8 bits per component and 4 bytes per pixel
// are first redrawn as 8-bit BGRA, premultiplied first, 32-bit little-endian,
// so that the texture's 4 bytes per pixel never read past the bitmap.
std::shared_ptr<const cg::Image> asFourByteBitmap(const std::shared_ptr<const cg::Image>& image) {
    if (image->bitsPerComponent() == 8 && image->bitsPerPixel() == 32) return image;
    auto context = cg::BitmapContext::make(
        nullptr, image->width(), image->height(), 8, 0, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little));
    if (!context) return nullptr;
    context->draw(image, {0, 0, static_cast<double>(image->width()), static_cast<double>(image->height())});
    return context->makeImage();
}

}  // namespace

std::shared_ptr<mtl::Texture> Utility::makeTexture(const std::shared_ptr<ui::Image>& image,
                                                   const std::shared_ptr<mtl::Device>& device) {
    std::shared_ptr<const cg::Image> cgImage = image ? image->cgImage() : nullptr;
    if (!cgImage) {
        ns::print("UIImage не содержит cgImage");
        return nullptr;
    }
    if (!cgImage->colorSpace()) {
        ns::print("CGImage не содержит colorSpace");
        return nullptr;
    }
    cgImage = asFourByteBitmap(cgImage);
    if (!cgImage) {
        ns::print("Не удалось создать CGContext");
        return nullptr;
    }

    const std::size_t width = cgImage->width();
    const std::size_t height = cgImage->height();
    const std::size_t bytesPerRow = cgImage->bytesPerRow();
    const std::size_t byteCount = ns::checkedMultiply(height, bytesPerRow);
    std::vector<std::uint8_t> buffer(byteCount, 0);

    // Drawn through a flipped context: the texture's first row holds the
    // image's bottom row.
    auto context = cg::BitmapContext::make(buffer.data(), width, height, cgImage->bitsPerComponent(), bytesPerRow,
                                           cgImage->colorSpace(), cgImage->bitmapInfo());
    if (!context) {
        ns::print("Не удалось создать CGContext");
        return nullptr;
    }
    context->translateBy(0, static_cast<double>(height));
    context->scaleBy(1, -1);
    context->draw(cgImage, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    context.reset();

    const auto alphaInfo = cgImage->alphaInfo();
    const std::uint32_t bitmapInfo = cgImage->bitmapInfo();
    const std::size_t groups = byteCount / 4;
    std::uint8_t* bytes = buffer.data();
    if (alphaInfo == cg::ImageAlphaInfo::premultipliedLast) {
        // R, G, B, A → B, G, R, A
        for (std::size_t i = 0; i < groups; ++i) std::swap(bytes[i * 4], bytes[i * 4 + 2]);
    } else if (alphaInfo == cg::ImageAlphaInfo::premultipliedFirst) {
        if (bitmapInfo & cg::BitmapInfo::byteOrder32Big) {
            // A, R, G, B → B, G, R, A
            for (std::size_t i = 0; i < groups; ++i) {
                std::swap(bytes[i * 4], bytes[i * 4 + 3]);
                std::swap(bytes[i * 4 + 1], bytes[i * 4 + 2]);
            }
        }
    } else {
        ns::print("❌ Unsupported alphaInfo:", static_cast<std::uint32_t>(alphaInfo));
    }

    auto descriptor = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, width, height, false);
    descriptor.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::shaderWrite;
    descriptor.storageMode = mtl::StorageMode::shared;
    auto texture = device ? device->makeTexture(descriptor) : nullptr;
    if (!texture) {
        ns::print("Не удалось создать текстуру");
        return nullptr;
    }
    texture->replace(mtl::Region::make2D(0, 0, width, height), 0, buffer.data(), bytesPerRow);
    return texture;
}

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
