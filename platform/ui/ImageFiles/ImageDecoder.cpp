#include "platform/ui/ImageFiles/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <variant>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/ImageFiles/ByteWindow.h"
#include "platform/ui/ImageFiles/ImageFile.h"
#include "platform/ui/ImageFiles/ImageFileSurvey.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"
#include "platform/ui/ImageFiles/JpegDecoder.h"

namespace ui {
namespace {

Image::Orientation orientationOf(QImageIOHandler::Transformations transformation) {
    switch (transformation) {
        case QImageIOHandler::TransformationMirror:
            return Image::Orientation::upMirrored;
        case QImageIOHandler::TransformationRotate180:
            return Image::Orientation::down;
        case QImageIOHandler::TransformationFlip:
            return Image::Orientation::downMirrored;
        case QImageIOHandler::TransformationFlipAndRotate90:
            return Image::Orientation::leftMirrored;
        case QImageIOHandler::TransformationRotate90:
            return Image::Orientation::right;
        case QImageIOHandler::TransformationMirrorAndRotate90:
            return Image::Orientation::rightMirrored;
        case QImageIOHandler::TransformationRotate270:
            return Image::Orientation::left;
        default:
            return Image::Orientation::up;
    }
}

ImageDecodeResult failure(std::string message) {
    return {nullptr, std::move(message)};
}

std::string pixelSize(const ImageFileSurvey& survey) {
    return std::to_string(survey.width) + " × " + std::to_string(survey.height) + " pixels";
}

// Names a format the decoder does not take, when an installed reader
// knows it; reading stops at its signature.
std::string notSupported(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty()) return "The file is not an image.";
    return "The image's format (" + format.toUpper().toStdString() +
           ") is not supported: the supported formats are JPEG, PNG, GIF, BMP, WebP and TIFF.";
}

// The refusal for what the survey found, or nothing when the file may be
// decoded.
std::optional<std::string> refusal(const ImageFileSurvey& survey, std::uint64_t fileBytes) {
    using Finding = ImageFileSurvey::Finding;
    const std::uint64_t pixels = survey.width * survey.height;  // each side below 2^32
    if (pixels > ImageDecoder::maxPixelCount) {
        return "The image is too large: " + pixelSize(survey) + " (at most " +
               std::to_string(ImageDecoder::maxPixelCount) + " pixels).";
    }
    if (survey.finding == Finding::truncated) return "The image file is truncated: " + survey.detail + ".";
    if (survey.finding == Finding::damaged) return "The image file is damaged: " + survey.detail + ".";
    if (pixels == 0) return "The image file is damaged: it gives no size.";
    if (survey.metadataBytes > ImageDecoder::maxMetadataBytes) {
        return "The image's metadata is too large: " + std::to_string(survey.metadataBytes) +
               " bytes (at most " + std::to_string(ImageDecoder::maxMetadataBytes) + " bytes).";
    }
    if (pixels > fileBytes * ImageDecoder::maxPixelsPerFileByte) {
        return "The image is too large for its file: " + pixelSize(survey) + " from " +
               std::to_string(fileBytes) + " bytes (at most " +
               std::to_string(ImageDecoder::maxPixelsPerFileByte) + " pixels a byte).";
    }
    return std::nullopt;
}

std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// The first `count` bytes of the file (fewer should it have shrunk).
QByteArray readBytes(const ImageFile& file, std::uint64_t count) {
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    const std::size_t read = file.readAt(
        0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())));
    bytes.truncate(static_cast<qsizetype>(read));
    return bytes;
}

// A thumbnail's pixel size: see decodeThumbnailFile.
QSize thumbnailSize(QSize stored, std::uint32_t side) {
    const double w = stored.width(), h = stored.height(), target = side;
    const double factor = std::min({1.0, target / std::min(w, h), 4 * target / std::max(w, h)});
    return {std::max(1, static_cast<int>(std::lround(w * factor))), std::max(1, static_cast<int>(std::lround(h * factor)))};
}

// The bitmap scaled smoothly to `wanted` pixels (itself when it has that size).
std::shared_ptr<const cg::Image> scaledBitmap(std::shared_ptr<const cg::Image> bitmap, QSize wanted) {
    if (!bitmap || (bitmap->width() == static_cast<std::size_t>(wanted.width()) &&
                    bitmap->height() == static_cast<std::size_t>(wanted.height())))
        return bitmap;
    return cg::imageFromQImage(cg::toQImage(*bitmap).scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A JPEG, surveyed and decoded by libjpeg-turbo as it is read; at a
// thumbnail's size for a tile `thumbnailSide` pixels square when that is not
// 0, the decoder reducing it as far as it can first.
ImageDecodeResult surveyAndDecodeJpeg(ByteWindow& file, std::uint32_t thumbnailSide) {
    const ImageFileSurvey survey = surveyJpeg(file);
    if (auto message = refusal(survey, file.size())) return failure(std::move(*message));
    const QSize stored(static_cast<int>(survey.width), static_cast<int>(survey.height));
    const QSize wanted = thumbnailSide == 0 ? stored : thumbnailSize(stored, thumbnailSide);
    const unsigned reduction =
        jpegReductionKeeping(survey.width, survey.height, static_cast<std::uint64_t>(wanted.width()),
                             static_cast<std::uint64_t>(wanted.height()));
    JpegDecode decoded = decodeJpeg(file, survey.width, survey.height, reduction);
    if (!decoded.bitmap) return failure(std::move(decoded.error));
    auto bitmap = scaledBitmap(std::move(decoded.bitmap), wanted);
    if (!bitmap) return failure("The image cannot be decoded: there is not enough memory.");
    return {Image::make(std::move(bitmap), 1.0, survey.orientation.value_or(Image::Orientation::up)), {}};
}

// The other formats, held in memory, through Qt's readers; at a thumbnail's
// size as surveyAndDecodeJpeg.
ImageDecodeResult decodeWithQt(const QByteArray& bytes, std::uint32_t thumbnailSide) {
    const auto fileBytes = static_cast<std::uint64_t>(bytes.size());
    const ImageFileSurvey survey = ImageFileSurvey::of(bytesOf(bytes));
    if (survey.finding == ImageFileSurvey::Finding::unsupported) return failure(notSupported(bytes));
    if (auto message = refusal(survey, fileBytes)) return failure(std::move(*message));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, survey.format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // A backstop should a decoder allocate by another size than the survey
    // read: the largest allowed image at 8 bytes per pixel, in megabytes.
    reader.setAllocationLimit(static_cast<int>(ImageDecoder::maxPixelCount * 8 / (1024 * 1024) + 1));
    if (!reader.canRead()) return failure("The image cannot be decoded.");

    const QSize stored(static_cast<int>(survey.width), static_cast<int>(survey.height));
    // Decoders fill a buffer of their own format and size when handed one:
    // start it cleared, so that no pixel comes from leftover memory. (A
    // decoder that cannot read its header may answer any number for the
    // format: only a real format is taken.) None of these decoders reads at
    // a smaller size: a thumbnail is decoded in full and scaled.
    QImage decoded;
    if (const QImage::Format format = reader.imageFormat();
        format > QImage::Format_Invalid && format < QImage::NImageFormats) {
        decoded = QImage(stored, format);
        if (decoded.isNull()) return failure("The image cannot be decoded: there is not enough memory.");
        decoded.fill(0);
    }
    if (!reader.read(&decoded))
        return failure("The image cannot be decoded: " + reader.errorString().toStdString());
    if (decoded.size() != stored)
        return failure("The image file is damaged: its decoder reads another size than its header gives.");

    if (thumbnailSide != 0)
        decoded = decoded.scaled(thumbnailSize(stored, thumbnailSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    Image::Orientation orientation = orientationOf(reader.transformation());
    if (orientation == Image::Orientation::up && survey.orientation) orientation = *survey.orientation;
    auto bitmap = cg::imageFromQImage(decoded);
    if (!bitmap) return failure("The image cannot be decoded.");
    return {Image::make(std::move(bitmap), 1.0, orientation), {}};
}

ImageDecodeResult decodeInMemory(const QByteArray& bytes) {
    if (bytes.isEmpty()) return failure("The file is empty.");
    if (std::strcmp(ImageFileSurvey::formatOf(bytesOf(bytes)), "jpeg") == 0) {
        ByteWindow window(bytesOf(bytes));
        return surveyAndDecodeJpeg(window, 0);
    }
    return decodeWithQt(bytes, 0);
}

// Enough of a file to tell its format, or a format Qt knows and we do not.
constexpr std::size_t headerBytes = 4096;

// The file at `path`: refused before anything is read whole when it is not a
// regular file, not an image of ours by its first bytes, or larger than any
// image we take could be; a JPEG then read a window at a time, the other
// formats read whole for Qt's readers.
ImageDecodeResult decodeFileAt(const std::string& path, std::uint32_t thumbnailSide) {
    auto opened = ImageFile::open(path);
    if (auto* refused = std::get_if<std::string>(&opened)) return failure(std::move(*refused));
    const ImageFile& file = std::get<ImageFile>(opened);
    if (file.size() == 0) return failure("The file is empty.");
    const QByteArray header = readBytes(file, std::min<std::uint64_t>(file.size(), headerBytes));
    const std::string format = ImageFileSurvey::formatOf(bytesOf(header));
    if (format.empty()) return failure(notSupported(header));
    if (file.size() > ImageDecoder::maxFileBytes) {
        return failure("The image file is too large: " + std::to_string(file.size()) + " bytes (at most " +
                       std::to_string(ImageDecoder::maxFileBytes) + " bytes).");
    }
    if (format == "jpeg") {
        ByteWindow window(file);
        return surveyAndDecodeJpeg(window, thumbnailSide);
    }
    return decodeWithQt(readBytes(file, file.size()), thumbnailSide);
}

}  // namespace

ImageDecodeResult ImageDecoder::decodeFile(const std::string& path) { return decodeFileAt(path, 0); }

ImageDecodeResult ImageDecoder::decodeThumbnailFile(const std::string& path, std::uint32_t side) {
    return decodeFileAt(path, std::max<std::uint32_t>(side, 1));
}

ImageDecodeResult ImageDecoder::decodeData(const std::vector<std::uint8_t>& data) {
    // A view of the bytes, not a copy: the decoders only read them.
    return decodeInMemory(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                  static_cast<qsizetype>(data.size())));
}

}  // namespace ui
