#include "platform/ui/ImageFiles/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/ImageFiles/ByteWindow.h"
#include "platform/ui/ImageFiles/DecodeRequest.h"
#include "platform/ui/ImageFiles/ImageFile.h"
#include "platform/ui/ImageFiles/ImageFileSurvey.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"
#include "platform/ui/ImageFiles/JpegDecoder.h"
#include "platform/ui/ImageFiles/JpegLayout.h"
#include "platform/ui/ImageFiles/QtImageDecoding.h"
#include "platform/ui/ImageFiles/qt/ImageFileDevice.h"

namespace ui {
namespace {

ImageDecodeResult failure(std::string message) {
    return {nullptr, std::move(message)};
}

std::string pixelSize(const ImageFileSurvey& survey) {
    return std::to_string(survey.width) + " × " + std::to_string(survey.height) + " pixels";
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Names a format the decoder does not take, when an installed reader
// knows it from the file's first bytes.
std::string notSupported(std::span<const std::uint8_t> header) {
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(header.data()), static_cast<qsizetype>(header.size()));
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
    if (survey.finding == Finding::unsupportedKind)
        return "The image's kind of " + upper(survey.format) + " is not supported: " + survey.detail + ".";
    const std::uint64_t pixels = survey.width * survey.height;  // each side below 2^32
    if (survey.isBeyondPixelCap()) {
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

// The bitmap scaled smoothly to `wanted` pixels (itself when it has that size).
std::shared_ptr<const cg::Image> scaledBitmap(std::shared_ptr<const cg::Image> bitmap,
                                              DecodeRequest::Size wanted) {
    if (!bitmap || (bitmap->width() == wanted.width && bitmap->height() == wanted.height)) return bitmap;
    return cg::imageFromQImage(cg::toQImage(*bitmap).scaled(static_cast<int>(wanted.width),
                                                            static_cast<int>(wanted.height),
                                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A JPEG that passed its survey, decoded by libjpeg-turbo as it is read; a
// thumbnail reduced as far as the decoder can first, its memory taken from
// the request's budget, and without the scans it does not use.
ImageDecodeResult decodeJpegAsAsked(ByteWindow& file, const ImageFileSurvey& survey, const JpegLayout& layout,
                                    const DecodeRequest& request) {
    const auto wanted = request.outputSize({survey.width, survey.height});
    const unsigned reduction = jpegReductionKeeping(survey.width, survey.height, wanted.width, wanted.height);
    std::optional<MemoryBudget::Hold> hold;
    // Smooth scaling to the tile's size: the picture it makes, and its own rows.
    const std::uint64_t scaling = request.isThumbnail() ? wanted.width * wanted.height * 4 * 2 : 0;
    if (auto instead =
            request.reserve(jpegDecodeBytes(layout, survey.width, survey.height, reduction) + scaling, hold))
        return std::move(*instead);
    JpegDecode decoded =
        decodeJpeg(file, survey.width, survey.height, reduction, jpegScansUnused(layout, reduction));
    if (!decoded.bitmap) return failure(std::move(decoded.error));
    auto bitmap = scaledBitmap(std::move(decoded.bitmap), wanted);
    if (!bitmap) return failure("The image cannot be decoded: there is not enough memory.");
    return {Image::make(std::move(bitmap), 1.0, survey.orientation.value_or(Image::Orientation::up)), {}};
}

// The file's bytes, read through `window`, surveyed and decoded as asked.
// `header`: its first bytes, which name a format Qt knows and we do not;
// `openDevice(end)`: the file as a Qt device ending at `end`.
template <typename OpenDevice>
ImageDecodeResult surveyAndDecode(ByteWindow& window, std::span<const std::uint8_t> header,
                                  OpenDevice openDevice, const DecodeRequest& request) {
    if (window.size() == 0) return failure("The file is empty.");
    if (std::strcmp(ImageFileSurvey::formatOf(header), "jpeg") == 0) {
        JpegLayout layout;
        const ImageFileSurvey survey = surveyJpeg(window, &layout);
        if (auto message = refusal(survey, window.size())) return failure(std::move(*message));
        return decodeJpegAsAsked(window, survey, layout, request);
    }
    const ImageFileSurvey survey = ImageFileSurvey::of(window);
    if (survey.finding == ImageFileSurvey::Finding::unsupported) return failure(notSupported(header));
    if (auto message = refusal(survey, window.size())) return failure(std::move(*message));
    auto device = openDevice(survey.declaredBytes != 0 ? survey.declaredBytes : window.size());
    return decodeWithQt(*device, survey, request);
}

// Enough of a file to tell its format, or a format Qt knows and we do not.
constexpr std::size_t headerBytes = 4096;

ImageDecodeResult decodeInMemory(const QByteArray& bytes) {
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                            static_cast<std::size_t>(bytes.size()));
    ByteWindow window(all);
    const auto header = all.first(std::min(all.size(), headerBytes));
    const auto openDevice = [&](std::uint64_t end) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes.left(static_cast<qsizetype>(end)));
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    };
    return surveyAndDecode(window, header, openDevice, DecodeRequest{});
}

// The file at `path`: refused before its structure is read when it is not a
// regular file, not an image of ours by its first bytes, or larger than any
// image we take could be; then surveyed and decoded a piece at a time.
ImageDecodeResult decodeFileAt(const std::string& path, const DecodeRequest& request) {
    auto opened = ImageFile::open(path);
    if (auto* refused = std::get_if<std::string>(&opened)) return failure(std::move(*refused));
    const ImageFile& file = std::get<ImageFile>(opened);
    if (file.size() == 0) return failure("The file is empty.");
    std::vector<std::uint8_t> header(std::min<std::uint64_t>(file.size(), headerBytes));
    header.resize(file.readAt(0, header));
    if (*ImageFileSurvey::formatOf(header) == '\0') return failure(notSupported(header));
    if (file.size() > ImageDecoder::maxFileBytes) {
        return failure("The image file is too large: " + std::to_string(file.size()) + " bytes (at most " +
                       std::to_string(ImageDecoder::maxFileBytes) + " bytes).");
    }
    ByteWindow window(file);
    const auto openDevice = [&](std::uint64_t end) { return std::make_unique<ImageFileDevice>(file, end); };
    return surveyAndDecode(window, header, openDevice, request);
}

}  // namespace

ImageDecodeResult ImageDecoder::decodeFile(const std::string& path) {
    return decodeFileAt(path, DecodeRequest{});
}

ImageDecodeResult ImageDecoder::decodeThumbnailFile(const std::string& path, std::uint32_t side,
                                                    MemoryBudget& budget) {
    return decodeFileAt(path,
                        DecodeRequest{.thumbnailSide = std::max<std::uint32_t>(side, 1), .budget = &budget});
}

ImageDecodeResult ImageDecoder::decodeData(const std::vector<std::uint8_t>& data) {
    // A view of the bytes, not a copy: the decoders only read them.
    return decodeInMemory(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                  static_cast<qsizetype>(data.size())));
}

}  // namespace ui
