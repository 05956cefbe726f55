#include "platform/ui/ImageFiles/QtImageDecoding.h"

#include <QImage>
#include <QImageReader>
#include <cstring>

#include "platform/cg/qt/QImageBridge.h"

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

bool isRealFormat(QImage::Format format) {
    return format > QImage::Format_Invalid && format < QImage::NImageFormats;
}

// Bytes a pixel of the format takes (a whole byte at least).
std::uint64_t bytesPerPixel(QImage::Format format) {
    return (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
}

// The format smooth scaling works in that is nearest to the picture's: it
// is converted to that before it is scaled.
QImage::Format scalingFormat(const QImage& picture) {
    const bool alpha = picture.hasAlphaChannel();
    if (picture.depth() > 32) return alpha ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBX64;
    return alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// Bytes a pixel of the copy that converting a picture of `format` to its
// scaling format makes: none where Qt converts in place (the same depth).
std::uint64_t scalingCopyBytes(QImage::Format format) {
    const std::uint64_t from = bytesPerPixel(format), to = from > 4 ? 8 : 4;
    return from == to ? 0 : to;
}

// The most memory Qt's reader and the scaling take for the file: the
// picture the reader makes (in `format` where it says which; otherwise, as
// GIF's reader does, at 4 bytes a pixel, which scale as they are), a second
// one where the reader keeps one (GIF's for frame disposal, WebP's lossless
// decoder's own), the WebP reader's copy of the whole file, and a
// thumbnail's copy in the format it is scaled in.
std::uint64_t qtDecodeBytes(const ImageFileSurvey& survey, QImage::Format format, bool thumbnail) {
    const std::uint64_t pixels = survey.width * survey.height;
    std::uint64_t perPixel = isRealFormat(format) ? bytesPerPixel(format) : 4;
    const bool gif = std::strcmp(survey.format, "gif") == 0, webp = std::strcmp(survey.format, "webp") == 0;
    if (gif || webp) perPixel += 4;
    if (thumbnail && isRealFormat(format)) perPixel += scalingCopyBytes(format);
    return pixels * perPixel + (webp ? survey.declaredBytes : 0) + 4 * 1024 * 1024;
}

ImageDecodeResult failure(std::string message) {
    return {nullptr, std::move(message)};
}

}  // namespace

ImageDecodeResult decodeWithQt(QIODevice& device, const ImageFileSurvey& survey,
                               const DecodeRequest& request) {
    QImageReader reader(&device, survey.format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // A backstop should a decoder allocate by another size than the survey
    // read: the largest allowed image at 8 bytes per pixel, in megabytes.
    reader.setAllocationLimit(static_cast<int>(ImageDecoder::maxPixelCount * 8 / (1024 * 1024) + 1));
    if (!reader.canRead()) return failure("The image cannot be decoded.");

    // (A decoder that cannot read its header may answer any number for the
    // format: only a real format is taken.)
    const QImage::Format format = reader.imageFormat();
    std::optional<MemoryBudget::Hold> hold;
    if (auto instead = request.reserve(qtDecodeBytes(survey, format, request.isThumbnail()), hold))
        return std::move(*instead);

    const QSize stored(static_cast<int>(survey.width), static_cast<int>(survey.height));
    // Decoders fill a buffer of their own format and size when handed one:
    // start it cleared, so that no pixel comes from leftover memory. None of
    // these decoders reads at a smaller size: a thumbnail is decoded in full
    // and scaled.
    QImage decoded;
    if (isRealFormat(format)) {
        decoded = QImage(stored, format);
        if (decoded.isNull()) return failure("The image cannot be decoded: there is not enough memory.");
        decoded.fill(0);
    }
    if (!reader.read(&decoded))
        return failure("The image cannot be decoded: " + reader.errorString().toStdString());
    if (decoded.size() != stored)
        return failure("The image file is damaged: its decoder reads another size than its header gives.");

    if (request.isThumbnail()) {
        const auto size = request.outputSize({survey.width, survey.height});
        decoded.convertTo(scalingFormat(decoded));  // in place at the same depth: no copy
        decoded = decoded.scaled(static_cast<int>(size.width), static_cast<int>(size.height),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    Image::Orientation orientation = orientationOf(reader.transformation());
    if (orientation == Image::Orientation::up && survey.orientation) orientation = *survey.orientation;
    // In place where the layouts allow (32-bit pictures), so that a whole
    // picture costs one bitmap rather than two.
    decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    auto bitmap = cg::imageFromQImage(decoded);
    if (!bitmap) return failure("The image cannot be decoded.");
    return {Image::make(std::move(bitmap), 1.0, orientation), {}};
}

}  // namespace ui
