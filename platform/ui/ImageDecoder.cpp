#include "platform/ui/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "platform/cg/qt/QImageBridge.h"

namespace ui {
namespace {

// Walks a JPEG's markers to its end-of-image marker; false when the data ends
// first (the file was cut short) or the structure breaks.
bool jpegIsComplete(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t n = static_cast<std::size_t>(bytes.size());
    if (n < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    std::size_t pos = 2;
    while (true) {
        if (pos >= n || data[pos] != 0xFF) return false;
        while (pos < n && data[pos] == 0xFF) ++pos;
        if (pos >= n) return false;
        const std::uint8_t marker = data[pos++];
        if (marker == 0xD9) return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (pos + 2 > n) return false;
        const std::size_t length = (static_cast<std::size_t>(data[pos]) << 8) | data[pos + 1];
        if (length < 2) return false;
        pos += length;
        if (pos > n) return false;
        if (marker == 0xDA) {
            // Entropy-coded data runs to the next marker other than a
            // stuffed zero or a restart.
            while (pos + 1 < n &&
                   !(data[pos] == 0xFF && data[pos + 1] != 0 && (data[pos + 1] < 0xD0 || data[pos + 1] > 0xD7)))
                ++pos;
            if (pos + 1 >= n) return false;
        }
    }
}

// Walks a PNG's chunks to its end chunk.
bool pngIsComplete(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t n = static_cast<std::size_t>(bytes.size());
    std::size_t pos = 8;
    while (pos + 12 <= n) {
        const std::size_t length = (static_cast<std::size_t>(data[pos]) << 24) |
                                   (static_cast<std::size_t>(data[pos + 1]) << 16) |
                                   (static_cast<std::size_t>(data[pos + 2]) << 8) | data[pos + 3];
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return true;
        if (length > n) return false;
        pos += 12 + length;
    }
    return false;
}

Image::Orientation orientationOf(QImageIOHandler::Transformations transformation) {
    switch (transformation) {
        case QImageIOHandler::TransformationMirror: return Image::Orientation::upMirrored;
        case QImageIOHandler::TransformationRotate180: return Image::Orientation::down;
        case QImageIOHandler::TransformationFlip: return Image::Orientation::downMirrored;
        case QImageIOHandler::TransformationFlipAndRotate90: return Image::Orientation::leftMirrored;
        case QImageIOHandler::TransformationRotate90: return Image::Orientation::right;
        case QImageIOHandler::TransformationMirrorAndRotate90: return Image::Orientation::rightMirrored;
        case QImageIOHandler::TransformationRotate270: return Image::Orientation::left;
        default: return Image::Orientation::up;
    }
}

ImageDecodeResult failure(std::string message) { return {nullptr, std::move(message)}; }

ImageDecodeResult decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return failure("The file is empty.");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // A backstop for formats whose header under-reports: the largest
    // allowed image at 8 bytes per pixel, in megabytes.
    reader.setAllocationLimit(static_cast<int>(ImageDecoder::maxPixelCount * 8 / (1024 * 1024) + 1));
    if (!reader.canRead()) return failure("The file is not an image.");

    const QByteArray format = reader.format();
    const bool complete = format == "jpeg" ? jpegIsComplete(bytes) : format == "png" ? pngIsComplete(bytes) : true;
    const QSize size = reader.size();
    if (!size.isValid())
        return failure(complete ? "The image's size cannot be read." : "The image file is truncated.");
    const auto pixels = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
    if (pixels > ImageDecoder::maxPixelCount) {
        return failure("The image is too large: " + std::to_string(size.width()) + " × " +
                       std::to_string(size.height()) + " pixels (at most " +
                       std::to_string(ImageDecoder::maxPixelCount) + " pixels).");
    }
    if (!complete) return failure("The image file is truncated.");

    QImage decoded;
    if (!reader.read(&decoded)) return failure("The image cannot be decoded: " + reader.errorString().toStdString());
    const Image::Orientation orientation = orientationOf(reader.transformation());
    auto bitmap = cg::imageFromQImage(decoded);
    if (!bitmap) return failure("The image cannot be decoded.");
    return {Image::make(std::move(bitmap), 1.0, orientation), {}};
}

}  // namespace

ImageDecodeResult ImageDecoder::decodeFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return failure("The file cannot be opened: " + file.errorString().toStdString());
    return decode(file.readAll());
}

ImageDecodeResult ImageDecoder::decodeData(const std::vector<std::uint8_t>& data) {
    return decode(QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
}

}  // namespace ui
