/*
 * Converts between the platform's bitmaps and QImage. `toQImage` wraps the bitmap's own bytes when
 * Qt has the same layout and 4-byte pixels are suitably aligned; otherwise it converts every row
 * into a new premultiplied BGRA QImage. `imageFromQImage` goes the other way, keeping a
 * premultiplied QImage alive as the owner of the wrapped pixels.
 */
#include "platform/cg/qt/QImageBridge.h"

#include <climits>
#include <cstdint>

#include "platform/cg/PixelLayout.h"

namespace cg {

QImage toQImage(const Image& image) {
    const PixelLayout layout =
        PixelLayout::of(image.colorSpace().get(), image.bitsPerComponent(), image.bitsPerPixel(), image.bitmapInfo());
    // QImage takes int dimensions, so larger bitmaps are refused.
    if (!layout.valid || image.width() > INT_MAX || image.height() > INT_MAX) return {};
    const int width = static_cast<int>(image.width()), height = static_cast<int>(image.height());
    const std::uint8_t* data = image.data().data();
    // Wrapping 4-byte pixels requires the data pointer and the row stride to be multiples of 4;
    // other pixel sizes are not checked.
    const bool aligned = layout.bytesPerPixel != 4 ||
                         (reinterpret_cast<std::uintptr_t>(data) % 4 == 0 && image.bytesPerRow() % 4 == 0);
    if (const QImage::Format format = qt::imageFormat(layout.format); format != QImage::Format_Invalid && aligned)
        return QImage(data, width, height, static_cast<qsizetype>(image.bytesPerRow()), format);
    QImage copy(width, height, QImage::Format_ARGB32_Premultiplied);
    // A null copy means the allocation failed.
    if (copy.isNull()) return {};
    std::uint8_t* bits = copy.bits();
    const qsizetype stride = copy.bytesPerLine();
#pragma omp parallel for schedule(static) if (image.width() * image.height() > (1u << 16))
    // Rows convert independently, so large images split them across threads; `image.width()` is
    // passed unconverted as the pixel count.
    for (int y = 0; y < height; ++y) toPremultipliedBGRA(layout, image.row(y), bits + y * stride, image.width());
    return copy;
}

std::shared_ptr<const Image> imageFromQImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    // A QImage already in premultiplied ARGB32 is shared; any other format is converted first.
    auto owner = std::make_shared<const QImage>(image.format() == QImage::Format_ARGB32_Premultiplied
                                                    ? image
                                                    : image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The conversion can give a null image, which is reported as absent.
    if (owner->isNull()) return nullptr;
    // `owner` is passed as the keeper of the pixels, so the returned bitmap keeps the QImage
    // alive.
    return Image::wrap(static_cast<std::size_t>(owner->width()), static_cast<std::size_t>(owner->height()), 8, 32,
                       static_cast<std::size_t>(owner->bytesPerLine()), ColorSpace::deviceRGB(),
                       BitmapInfo::make(ImageAlphaInfo::premultipliedFirst, BitmapInfo::byteOrder32Little),
                       owner->constBits(), owner);
}

}  // namespace cg
