#include "platform/ui/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstring>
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

// A thumbnail's pixel size: see decodeThumbnailFile.
QSize thumbnailSize(QSize stored, std::uint32_t side) {
    const double w = stored.width(), h = stored.height(), target = side;
    const double factor = std::min({1.0, target / std::min(w, h), 4 * target / std::max(w, h)});
    return {std::max(1, static_cast<int>(std::lround(w * factor))), std::max(1, static_cast<int>(std::lround(h * factor)))};
}

// Decodes in full, or at a thumbnail's size for a tile `thumbnailSide`
// pixels square when that is not 0.
ImageDecodeResult decode(const QByteArray& bytes, std::uint32_t thumbnailSide = 0) {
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

    const auto width = static_cast<int>(survey.width), height = static_cast<int>(survey.height);
    const QSize stored(width, height);
    const QSize wanted = thumbnailSide == 0 ? stored : thumbnailSize(stored, thumbnailSide);
    // Only the JPEG decoder reads at a smaller size (scaling in its
    // transform); it writes every row it returns. The other decoders would
    // decode in full into a buffer of their own anyway: they decode in full
    // as below and their result is scaled.
    const bool readSmaller = wanted != stored && std::strcmp(survey.format, "jpeg") == 0;
    // Decoders fill a buffer of their own format and size when handed one:
    // start it cleared, so that no pixel comes from leftover memory. (A
    // decoder that cannot read its header may answer any number for the
    // format: only a real format is taken.)
    QImage decoded;
    if (readSmaller) {
        reader.setScaledSize(wanted);
    } else if (const QImage::Format format = reader.imageFormat();
               format > QImage::Format_Invalid && format < QImage::NImageFormats) {
        decoded = QImage(width, height, format);
        if (decoded.isNull()) return failure("The image cannot be decoded: there is not enough memory.");
        decoded.fill(0);
    }
    if (!reader.read(&decoded))
        return failure("The image cannot be decoded: " + reader.errorString().toStdString());
    if (decoded.size() != (readSmaller ? wanted : stored))
        return failure("The image file is damaged: its decoder reads another size than its header gives.");
    if (decoded.size() != wanted) decoded = decoded.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    Image::Orientation orientation = orientationOf(reader.transformation());
    if (orientation == Image::Orientation::up && survey.orientation) orientation = *survey.orientation;
    auto bitmap = cg::imageFromQImage(decoded);
    if (!bitmap) return failure("The image cannot be decoded.");
    return {Image::make(std::move(bitmap), 1.0, orientation), {}};
}

ImageDecodeResult decodeFileAt(const std::string& path, std::uint32_t thumbnailSide) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return failure("The file cannot be opened: " + file.errorString().toStdString());
    return decode(file.readAll(), thumbnailSide);
}

}  // namespace

ImageDecodeResult ImageDecoder::decodeFile(const std::string& path) { return decodeFileAt(path, 0); }

ImageDecodeResult ImageDecoder::decodeThumbnailFile(const std::string& path, std::uint32_t side) {
    return decodeFileAt(path, std::max<std::uint32_t>(side, 1));
}

ImageDecodeResult ImageDecoder::decodeData(const std::vector<std::uint8_t>& data) {
    return decode(
        QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
}

}  // namespace ui
