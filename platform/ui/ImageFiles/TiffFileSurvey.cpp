#include <algorithm>

#include "platform/ui/ImageFiles/ImageFormatSurveys.h"
#include "platform/ui/ImageFiles/TiffDirectory.h"

namespace ui {
namespace {

enum Tag : std::uint16_t {
    imageWidth = 256,
    imageLength = 257,
    bitsPerSample = 258,
    compressionTag = 259,
    stripOffsets = 273,
    samplesPerPixel = 277,
    rowsPerStrip = 278,
    stripByteCounts = 279,
    planarConfiguration = 284,
    tileWidth = 322,
    tileLength = 323,
    tileOffsets = 324,
    tileByteCounts = 325,
};

// The most bytes each compression can unpack from one byte; 0 where it
// has no useful bound (fax codings, and those a decoder may not know).
double maxUnpackedPerByte(std::uint64_t compression) {
    switch (compression) {
        case 5:
            return 4096;  // LZW: one 9-bit code at most a 4096-byte string
        case 8:
        case 32946:
            return 1032;  // Deflate
        case 32773:
            return 64;  // PackBits: two bytes give at most 128
        case 7:
            return 2048;  // JPEG: a bit at least for each 8 × 8 block of each sample
        default:
            return 0;
    }
}

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) {
    return a / b + (a % b != 0);
}

// A product that stops at the largest number instead of wrapping round.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

}  // namespace

// Reads the first directory, the image a decoder shows: every value and
// every strip or tile must lie inside the file, and the pixel data must be
// able to fill the size the directory gives.
ImageFileSurvey surveyTiff(ByteWindow& bytes) {
    const ByteView file(bytes);
    ImageFileSurvey survey{.finding = ImageFileSurvey::Finding::sound, .format = "tiff"};
    const TiffDirectory directory(file);
    if (directory.entries().empty()) {
        if (directory.status() == TiffDirectory::Status::truncated)
            return survey.truncated("its first directory lies past the end of the file");
        return survey.damaged("its first directory cannot be read");
    }
    if (directory.status() == TiffDirectory::Status::truncated)
        return survey.truncated("a value of its first directory lies past the end of the file");
    survey.width = directory.number(imageWidth, 0);
    survey.height = directory.number(imageLength, 0);
    if (survey.width == 0 || survey.height == 0 || survey.width > UINT32_MAX || survey.height > UINT32_MAX)
        return survey.damaged("its directory gives no valid size");
    if (survey.isBeyondPixelCap()) return survey;  // refused for its size: its pieces are not walked
    for (const auto& entry : directory.entries()) {
        const bool pixelLayout = entry.tag == stripOffsets || entry.tag == stripByteCounts ||
                                 entry.tag == tileOffsets || entry.tag == tileByteCounts;
        if (entry.outOfLine && !pixelLayout) survey.metadataBytes += entry.valueBytes;
    }

    const std::uint64_t bits = directory.number(bitsPerSample, 1),
                        samples = directory.number(samplesPerPixel, 1);
    const std::uint64_t compression = directory.number(compressionTag, 1);
    if (bits == 0 || bits > 64 || samples == 0 || samples > 0xFFFF)
        return survey.damaged("its directory gives no valid pixel format");
    const bool planar = directory.number(planarConfiguration, 1) == 2;
    const std::uint64_t planes = planar ? samples : 1, samplesPerPlane = planar ? 1 : samples;

    // The pieces of pixel data (strips or tiles) and the bytes each unpacks to.
    const bool tiled = directory.find(tileOffsets) != nullptr;
    std::uint64_t pieces, pieceWidth, pieceRows;
    if (tiled) {
        pieceWidth = directory.number(tileWidth, 0);
        pieceRows = directory.number(tileLength, 0);
        if (pieceWidth == 0 || pieceRows == 0)
            return survey.damaged("its directory gives no valid tile size");
        pieces = times(times(ceilDiv(survey.width, pieceWidth), ceilDiv(survey.height, pieceRows)), planes);
    } else {
        pieceWidth = survey.width;
        pieceRows =
            std::clamp<std::uint64_t>(directory.number(rowsPerStrip, survey.height), 1, survey.height);
        pieces = times(ceilDiv(survey.height, pieceRows), planes);
    }
    const std::uint64_t pieceRowBytes = ceilDiv(times(times(pieceWidth, bits), samplesPerPlane), 8);
    const auto* offsets = directory.find(tiled ? tileOffsets : stripOffsets);
    const auto* counts = directory.find(tiled ? tileByteCounts : stripByteCounts);
    if (!offsets) return survey.damaged("its directory gives no pixel data");
    if (offsets->count < pieces || (counts && counts->count < pieces))
        return survey.truncated("it has fewer pieces of pixel data than its size needs");

    std::uint64_t packedBytes = 0, unpackedBytes = 0;
    for (std::uint64_t i = 0; i < pieces; ++i) {
        // The last strip of each plane holds only the rows that are left.
        const std::uint64_t rows =
            tiled ? pieceRows : std::min(pieceRows, survey.height - (i % (pieces / planes)) * pieceRows);
        const std::uint64_t unpacked = times(rows, pieceRowBytes);
        const std::uint64_t offset = directory.number(offsets, i);
        // Without byte counts a decoder assumes an uncompressed piece.
        const std::uint64_t count = counts ? directory.number(counts, i) : unpacked;
        if (!file.has(offset, count)) return survey.truncated("its pixel data runs past the end of the file");
        if (compression == 1 && count < unpacked) return survey.cannotFillItsSize();
        packedBytes = std::min(packedBytes, UINT64_MAX - count) + count;
        unpackedBytes = std::min(unpackedBytes, UINT64_MAX - unpacked) + unpacked;
    }
    const double ratio = maxUnpackedPerByte(compression);
    if (ratio > 0 && static_cast<double>(packedBytes) * ratio < static_cast<double>(unpackedBytes))
        return survey.cannotFillItsSize();
    return survey;
}

}  // namespace ui
