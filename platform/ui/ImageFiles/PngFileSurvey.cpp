#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/ImageFiles/ByteView.h"
#include "platform/ui/ImageFiles/ExifOrientation.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"

namespace ui {
namespace {

// Channels of each colour type, and the bit depths it allows.
struct ColourType {
    unsigned channels;
    unsigned depthMask;  // bit n set: depth 2^n allowed
};

std::optional<ColourType> colourType(std::uint8_t type) {
    switch (type) {
        case 0:
            return ColourType{1, 0b11111};  // grey: 1, 2, 4, 8, 16
        case 2:
            return ColourType{3, 0b11000};  // RGB: 8, 16
        case 3:
            return ColourType{1, 0b01111};  // palette: 1, 2, 4, 8
        case 4:
            return ColourType{2, 0b11000};  // grey and alpha
        case 6:
            return ColourType{4, 0b11000};  // RGBA
        default:
            return std::nullopt;
    }
}

bool isPowerOfTwoDepth(std::uint8_t depth, unsigned mask) {
    for (unsigned n = 0; n < 5; ++n)
        if (depth == (1u << n)) return (mask >> n) & 1;
    return false;
}

// The chunks a decoder keeps in memory: text, ICC profile, EXIF, suggested
// palettes and calibration.
bool isKeptMetadata(std::string_view type) {
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "iCCP" || type == "eXIf" ||
           type == "sPLT" || type == "pCAL" || type == "sCAL";
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string chunkName(std::string_view type) {
    for (char c : type)
        if (!isLetter(c)) return "a chunk";
    return "a " + std::string(type) + " chunk";
}

// A zlib header: deflate with a window of at most 32 KiB, a check that
// holds, and no preset dictionary (which PNG does not allow).
bool isZlibStreamStart(std::uint8_t method, std::uint8_t flags) {
    return (method & 0x0F) == 8 && (method >> 4) <= 7 && (method * 256 + flags) % 31 == 0 &&
           (flags & 0x20) == 0;
}

// Deflate turns at most 2 bits into a 258-byte match.
constexpr double maxDeflateRatio = 1032;

}  // namespace

ImageFileSurvey surveyPng(ByteWindow& bytes) {
    const ByteView file(bytes);
    ImageFileSurvey survey{.finding = ImageFileSurvey::Finding::sound, .format = "png"};
    if (!file.has(8, 8 + 13 + 4)) return survey.truncated("it ends inside its header");
    if (!file.matches(12, "IHDR") || file.be32(8) != 13)
        return survey.damaged("its first chunk is not a header");
    survey.width = file.be32(16);
    survey.height = file.be32(20);
    if (survey.width == 0 || survey.height == 0 || survey.width > 0x7FFFFFFF || survey.height > 0x7FFFFFFF)
        return survey.damaged("its header gives no valid size");
    const std::uint8_t depth = file.u8(24);
    const auto type = colourType(file.u8(25));
    if (!type || !isPowerOfTwoDepth(depth, type->depthMask) || file.u8(28) > 1)
        return survey.damaged("its header gives no valid pixel format");

    std::uint64_t imageData = 0;
    std::vector<std::uint8_t> streamStart;
    std::uint64_t pos = 8;
    while (true) {
        if (!file.has(pos, 8)) return survey.truncated("it ends before its end chunk");
        const std::uint32_t length = file.be32(pos);
        const auto typeBytes = file.slice(pos + 4, 4);
        const std::string chunkType(typeBytes.begin(), typeBytes.end());
        if (length > 0x7FFFFFFF) return survey.damaged(chunkName(chunkType) + " has an invalid length");
        // Decoders stop at a type that is not four letters; so does the walk,
        // which would otherwise step through a run of zeros 12 bytes at a time.
        if (!std::all_of(chunkType.begin(), chunkType.end(), isLetter))
            return survey.damaged("a chunk has an invalid type");
        if (!file.has(pos + 8, std::uint64_t{length} + 4))
            return survey.truncated(chunkName(chunkType) + " claims " + std::to_string(length) +
                                    " bytes, past the end of the file");
        if (chunkType == "IEND") break;
        if (chunkType == "IDAT") {
            // The stream's first two bytes, wherever the chunks split it.
            for (std::uint64_t i = 0; i < length && streamStart.size() < 2; ++i)
                streamStart.push_back(file.u8(pos + 8 + i));
            imageData += length;
        }
        if (isKeptMetadata(chunkType)) survey.metadataBytes += length;
        if (chunkType == "eXIf" && !survey.orientation)
            survey.orientation =
                exifOrientation(file.slice(pos + 8, std::min<std::uint64_t>(length, ByteWindow::capacity)));
        pos += 12 + std::uint64_t{length};
    }
    // Each row is a filter byte and its packed pixels; interlacing only adds.
    const double rowBytes = 1 + static_cast<double>((survey.width * type->channels * depth + 7) / 8);
    if (static_cast<double>(imageData) * maxDeflateRatio < rowBytes * static_cast<double>(survey.height))
        return survey.cannotFillItsSize();
    // A decoder gives up at once on image data that does not start a zlib
    // stream, but only once the picture is allocated: so a file whose image
    // data is zeros would cost its whole size first.
    if (streamStart.size() < 2 || !isZlibStreamStart(streamStart[0], streamStart[1]))
        return survey.damaged("its image data does not start a zlib stream");
    return survey;
}

}  // namespace ui
