#include "Quillmoren/Canvas/Utility.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cg/BitmapContext.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/PixelStorage.h"
#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"

namespace quillmoren {

namespace {

// Conversions of at least this many bytes spread over the cores.
constexpr std::size_t kSpreadBytes = std::size_t{1} << 22;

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

// B, G, R, A from the bitmap's order, as makeTexture turns each layout.
void swizzle(std::uint8_t* bytes, std::size_t groups, cg::ImageAlphaInfo alphaInfo, std::uint32_t bitmapInfo) {
    if (alphaInfo == cg::ImageAlphaInfo::premultipliedLast) {
        // R, G, B, A → B, G, R, A
        for (std::size_t i = 0; i < groups; ++i) std::swap(bytes[i * 4], bytes[i * 4 + 2]);
    } else if (alphaInfo == cg::ImageAlphaInfo::premultipliedFirst && (bitmapInfo & cg::BitmapInfo::byteOrder32Big)) {
        // A, R, G, B → B, G, R, A
        for (std::size_t i = 0; i < groups; ++i) {
            std::swap(bytes[i * 4], bytes[i * 4 + 3]);
            std::swap(bytes[i * 4 + 1], bytes[i * 4 + 2]);
        }
    }
}

bool withoutAlpha(cg::ImageAlphaInfo alpha) {
    return alpha == cg::ImageAlphaInfo::noneSkipFirst || alpha == cg::ImageAlphaInfo::noneSkipLast;
}

// Whether drawing the bitmap through a flipped context of its own layout
// only copies its rows: 8-bit RGB of 4 bytes a pixel, premultiplied or with a
// skipped byte (which the drawing sets to 255).
bool drawnAsItIs(const cg::Image& image) {
    const auto order = image.byteOrder();
    const auto alpha = image.alphaInfo();
    return image.colorSpace()->model() == cg::ColorSpace::Model::rgb && image.bitsPerComponent() == 8 &&
           image.bitsPerPixel() == 32 &&
           (alpha == cg::ImageAlphaInfo::premultipliedFirst || alpha == cg::ImageAlphaInfo::premultipliedLast ||
            withoutAlpha(alpha)) &&
           (order == cg::BitmapInfo::byteOrderDefault || order == cg::BitmapInfo::byteOrder32Big ||
            order == cg::BitmapInfo::byteOrder32Little);
}

// The byte of a pixel that a layout without alpha skips; -1 for the others.
int skippedByte(const cg::Image& image) {
    const bool little = image.byteOrder() == cg::BitmapInfo::byteOrder32Little;
    switch (image.alphaInfo()) {
        case cg::ImageAlphaInfo::noneSkipFirst: return little ? 3 : 0;
        case cg::ImageAlphaInfo::noneSkipLast: return little ? 0 : 3;
        default: return -1;
    }
}

// The line makeTexture prints for an alpha layout it uploads unswizzled.
void reportUnswizzled(cg::ImageAlphaInfo alphaInfo) {
    ns::print("❌ Unsupported alphaInfo:", static_cast<std::uint32_t>(alphaInfo));
}

// The bitmap's rows into the texture, the last first, turned to B, G, R, A
// (or, without alpha, the skipped byte set to 255): what the flipped draw and
// the swizzle give, in one pass over the pixels.
void copyRowsTurnedOver(const cg::Image& image, mtl::Texture& texture) {
    const std::size_t width = image.width(), height = image.height(), rowBytes = width * 4;
    const int skipped = skippedByte(image);
    const bool asStored = skipped < 0 && image.alphaInfo() == cg::ImageAlphaInfo::premultipliedFirst &&
                          !(image.bitmapInfo() & cg::BitmapInfo::byteOrder32Big);
    const auto rows = static_cast<long long>(height);
    // A bitmap of an edit history that let its pixels go restores them here,
    // on every core, rather than on one inside the loop.
    const std::uint8_t* pixels = image.data().data();
    const std::size_t stride = image.bytesPerRow();
#pragma omp parallel if (rowBytes * height >= kSpreadBytes)
    {
        std::vector<std::uint8_t> row(asStored ? 0 : rowBytes);
#pragma omp for schedule(static)
        for (long long y = 0; y < rows; ++y) {
            const std::uint8_t* from = pixels + (height - 1 - static_cast<std::size_t>(y)) * stride;
            if (!asStored) {
                std::memcpy(row.data(), from, rowBytes);
                if (skipped >= 0) {
                    for (std::size_t x = 0; x < width; ++x) row[x * 4 + static_cast<std::size_t>(skipped)] = 255;
                } else {
                    swizzle(row.data(), width, image.alphaInfo(), image.bitmapInfo());
                }
                from = row.data();
            }
            texture.replace(mtl::Region::make2D(0, static_cast<std::size_t>(y), width, 1), 0, from, rowBytes);
        }
    }
}

std::shared_ptr<mtl::Texture> newTexture(const std::shared_ptr<mtl::Device>& device, std::size_t width,
                                         std::size_t height) {
    auto descriptor = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, width, height, false);
    descriptor.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::shaderWrite;
    descriptor.storageMode = mtl::StorageMode::shared;
    auto texture = device ? device->makeTexture(descriptor) : nullptr;
    if (!texture) ns::print("Не удалось создать текстуру");
    return texture;
}

// A texture makeImage and takeImage turn into a bitmap.
bool convertible(const std::shared_ptr<mtl::Texture>& texture) {
    return texture && texture->width() > 0 && texture->height() > 0 &&
           texture->width() <= mtl::Texture::maximumSide && texture->height() <= mtl::Texture::maximumSide;
}

// B, G, R, X: X is ignored, and reads 255 as a converted pixel buffer's does.
void setSkippedBytes(std::uint8_t* row, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) row[x * 4 + 3] = 255;
}

// The bitmap of a 32-bit BGRA pixel buffer's rows at `data`, which `owner` keeps.
std::shared_ptr<const cg::Image> wrapSkippingFirst(std::size_t width, std::size_t height, std::size_t stride,
                                                   const std::uint8_t* data, std::shared_ptr<const void> owner) {
    return cg::Image::wrap(width, height, 8, 32, stride, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::noneSkipFirst, cg::BitmapInfo::byteOrder32Little),
                           data, std::move(owner));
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
    if (drawnAsItIs(*cgImage)) {
        // Reported where the drawn conversion reports it: before the texture.
        if (withoutAlpha(cgImage->alphaInfo())) reportUnswizzled(cgImage->alphaInfo());
        auto texture = newTexture(device, cgImage->width(), cgImage->height());
        if (texture) copyRowsTurnedOver(*cgImage, *texture);
        return texture;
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
    if (alphaInfo == cg::ImageAlphaInfo::premultipliedLast || alphaInfo == cg::ImageAlphaInfo::premultipliedFirst) {
        swizzle(buffer.data(), byteCount / 4, alphaInfo, cgImage->bitmapInfo());
    } else {
        reportUnswizzled(alphaInfo);
    }

    auto texture = newTexture(device, width, height);
    if (!texture) return nullptr;
    texture->replace(mtl::Region::make2D(0, 0, width, height), 0, buffer.data(), bytesPerRow);
    return texture;
}

void Utility::reportConversion(const std::shared_ptr<ui::Image>& image) {
    const std::shared_ptr<const cg::Image>& cgImage = image ? image->cgImage() : nullptr;
    if (!cgImage || !cgImage->colorSpace()) return;
    // Other layouts are redrawn as premultiplied BGRA first, which reports nothing.
    if (cgImage->bitsPerComponent() != 8 || cgImage->bitsPerPixel() != 32) return;
    const auto alphaInfo = cgImage->alphaInfo();
    if (alphaInfo != cg::ImageAlphaInfo::premultipliedLast && alphaInfo != cg::ImageAlphaInfo::premultipliedFirst)
        reportUnswizzled(alphaInfo);
}

std::shared_ptr<const cg::Image> Utility::makeImage(const std::shared_ptr<mtl::Texture>& texture) {
    if (!convertible(texture)) return nullptr;
    const std::size_t width = texture->width();
    const std::size_t height = texture->height();

    // The bitmap a 32-bit BGRA pixel buffer of the texture would give (rows
    // padded to 64 bytes, the padding zero, the fourth byte of every pixel
    // 255), made in one trip through memory: bands of rows are read from the
    // texture and finished while they are in the cache. The pixels are
    // written before they are read, so their memory need not be cleared.
    const std::size_t rowBytes = width * 4, stride = (rowBytes + 63) / 64 * 64;
    auto storage = cg::PixelStorage::allocateForOverwrite(stride * height);
    if (!storage) return nullptr;
    std::uint8_t* data = storage->data();
    constexpr std::size_t kBandBytes = 256 * 1024;
    const std::size_t bandRows = std::max<std::size_t>(1, kBandBytes / stride);
    const auto bands = static_cast<long long>((height + bandRows - 1) / bandRows);
#pragma omp parallel for schedule(static) if (stride * height >= kSpreadBytes)
    for (long long b = 0; b < bands; ++b) {
        const std::size_t first = static_cast<std::size_t>(b) * bandRows, rows = std::min(bandRows, height - first);
        std::uint8_t* band = data + first * stride;
        texture->getBytes(band, stride, mtl::Region::make2D(0, first, width, rows), 0);
        for (std::size_t y = 0; y < rows; ++y) {
            std::uint8_t* row = band + y * stride;
            setSkippedBytes(row, width);
            std::memset(row + rowBytes, 0, stride - rowBytes);
        }
    }
    return wrapSkippingFirst(width, height, stride, data, std::move(storage));
}

std::shared_ptr<const cg::Image> Utility::takeImage(const std::shared_ptr<mtl::Texture>& texture) {
    if (!convertible(texture)) return nullptr;
    const std::size_t width = texture->width(), height = texture->height();
    const std::size_t stride = texture->storageBytesPerRow();
    std::uint8_t* data = texture->storage();
    const auto rows = static_cast<long long>(height);
#pragma omp parallel for schedule(static) if (stride * height >= kSpreadBytes)
    for (long long y = 0; y < rows; ++y) setSkippedBytes(data + static_cast<std::size_t>(y) * stride, width);
    return wrapSkippingFirst(width, height, stride, data, texture);
}

}  // namespace quillmoren
