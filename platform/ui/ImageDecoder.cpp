#include "platform/ui/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <optional>
#include <span>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/ImageFileSurvey.h"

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

ImageDecodeResult decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return failure("The file is empty.");
    const auto fileBytes = static_cast<std::uint64_t>(bytes.size());
    const ImageFileSurvey survey = ImageFileSurvey::of(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(fileBytes)));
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

    // Decoders fill a buffer of their own format and size when handed one:
    // start it cleared, so that no pixel comes from leftover memory. (A
    // decoder that cannot read its header may answer any number for the
    // format: only a real format is taken.)
    const auto width = static_cast<int>(survey.width), height = static_cast<int>(survey.height);
    QImage decoded;
    if (const QImage::Format format = reader.imageFormat();
        format > QImage::Format_Invalid && format < QImage::NImageFormats) {
        decoded = QImage(width, height, format);
        if (decoded.isNull()) return failure("The image cannot be decoded: there is not enough memory.");
        decoded.fill(0);
    }
    if (!reader.read(&decoded))
        return failure("The image cannot be decoded: " + reader.errorString().toStdString());
    if (decoded.width() != width || decoded.height() != height)
        return failure("The image file is damaged: its decoder reads another size than its header gives.");

    Image::Orientation orientation = orientationOf(reader.transformation());
    if (orientation == Image::Orientation::up && survey.orientation) orientation = *survey.orientation;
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
    return decode(
        QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
}

}  // namespace ui
