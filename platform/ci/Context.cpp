/*
 * Renders a ci::Image over a rectangle into an 8-bit premultiplied RGBA bitmap. The rectangle is
 * rounded outward to whole pixels and rendered as a float tile. Each float is clamped to 0–1 and
 * rounded to a byte, and rows are reversed so that the bitmap's top row is the region's greatest
 * y. Render and allocation failures return absent rather than propagating.
 */
#include "platform/ci/Context.h"

#include <new>

#include "platform/cg/PixelStorage.h"

namespace ci {

std::shared_ptr<Context> Context::make() { return std::shared_ptr<Context>(new Context()); }

std::shared_ptr<const cg::Image> Context::createCGImage(const std::shared_ptr<const Image>& image,
                                                        const cg::Rect& rect) const {
    if (!image || rect.isNull() || rect.isEmpty() || rect.isInfinite()) return nullptr;
    const PixelRect region = PixelRect::covering(rect);
    // The size limit is checked before any rendering is done.
    if (region.isEmpty() || region.pixelCount() > Tile::maxPixels) return nullptr;
    try {
        const Tile tile = image->render(region);
        const std::size_t width = static_cast<std::size_t>(region.width);
        const std::size_t height = static_cast<std::size_t>(region.height);
        // Four floats per pixel become four bytes, so a row reads `bytesPerRow` floats from the
        // tile.
        const std::size_t bytesPerRow = width * 4;
        auto storage = cg::PixelStorage::allocateForOverwrite(height * bytesPerRow);
        if (!storage) return nullptr;
        std::uint8_t* pixels = storage->data();
#pragma omp parallel for schedule(static) if (region.pixelCount() > parallelWork)
        for (std::int64_t y = region.y; y < region.maxY(); ++y) {
            const float* in = tile.row(y);
            // Working space has y up, so region row y goes to bitmap row maxY − 1 − y; with rows
            // 10 to 12, y = 10 lands in bitmap row 2.
            std::uint8_t* out = pixels + static_cast<std::size_t>(region.maxY() - 1 - y) * bytesPerRow;
            for (std::size_t i = 0; i < bytesPerRow; ++i) {
                const float v = in[i] > 0.0f ? (in[i] < 1.0f ? in[i] : 1.0f) : 0.0f;  // NaN reads as 0
                // Adding 0.5 rounds to nearest: 0.5 × 255 + 0.5 = 128, which becomes byte 128.
                out[i] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
            }
        }
        // The pointer is taken before `storage` is moved into the bitmap, which then owns the
        // pixels.
        const std::uint8_t* data = storage->data();
        return cg::Image::wrap(width, height, 8, 32, bytesPerRow, cg::ColorSpace::deviceRGB(),
                               cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, cg::BitmapInfo::byteOrderDefault),
                               data, std::move(storage));
    } catch (const RenderError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace ci
