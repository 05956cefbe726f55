#include "platform/corevideo/ImageConversion.h"

#include <vector>

namespace corevideo {

std::shared_ptr<const cg::Image> createImage(const PixelBuffer& pixelBuffer) {
    const std::size_t stride = pixelBuffer.bytesPerRow();
    std::vector<std::uint8_t> bytes(pixelBuffer.bytes(), pixelBuffer.bytes() + stride * pixelBuffer.height());
    for (std::size_t y = 0; y < pixelBuffer.height(); ++y) {
        std::uint8_t* row = bytes.data() + y * stride;
        for (std::size_t x = 0; x < pixelBuffer.width(); ++x) row[x * 4 + 3] = 255;
    }
    return cg::Image::make(pixelBuffer.width(), pixelBuffer.height(), 8, 32, stride, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::noneSkipFirst, cg::BitmapInfo::byteOrder32Little),
                           std::move(bytes));
}

}  // namespace corevideo
