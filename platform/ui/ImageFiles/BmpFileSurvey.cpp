#include <cstdlib>

#include "platform/ui/ImageFiles/ByteView.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"

namespace ui {
namespace {

constexpr std::uint64_t fileHeaderBytes = 14;

enum Compression : std::uint32_t { rgb = 0, rle8 = 1, rle4 = 2, bitfields = 3 };

struct InfoHeader {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bitCount = 0, compression = rgb, coloursUsed = 0;
};

// The decoder reads the full header of sizes 40, 64, 108 and 124 and takes
// any other size for the old 12-byte one, with 16-bit sizes.
InfoHeader readInfoHeader(const ByteView& file) {
    const std::uint64_t at = fileHeaderBytes;
    InfoHeader header;
    header.size = file.le32(at);
    if (header.size == 40 || header.size == 64 || header.size == 108 || header.size == 124) {
        header.width = static_cast<std::int32_t>(file.le32(at + 4));
        header.height = static_cast<std::int32_t>(file.le32(at + 8));
        header.planes = file.le16(at + 12);
        header.bitCount = file.le16(at + 14);
        header.compression = file.le32(at + 16);
        header.coloursUsed = file.le32(at + 32);
    } else {
        header.width = static_cast<std::int16_t>(file.le16(at + 4));
        header.height = static_cast<std::int16_t>(file.le16(at + 6));
        header.planes = file.le16(at + 8);
        header.bitCount = file.le16(at + 10);
    }
    return header;
}

bool isReadable(const InfoHeader& h) {
    const std::uint32_t bits = h.bitCount;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) || h.planes != 1)
        return false;
    return h.compression == rgb || (bits == 4 && h.compression == rle4) ||
           (bits == 8 && h.compression == rle8) || ((bits == 16 || bits == 32) && h.compression == bitfields);
}

// Follows run-length data as the decoder does, row pointer and all, and says
// whether it reaches its end (the end-of-bitmap code, or past the last row)
// before the file ends.
bool runLengthDataIsComplete(const ByteView& file, std::uint64_t pos, const InfoHeader& h,
                             std::uint64_t rowBytes) {
    const bool fourBit = h.compression == rle4;
    const std::int64_t width = h.width, height = std::llabs(h.height);
    // Offsets into the decoder's buffer, whose rows are stored bottom up.
    const std::int64_t end = (height - 1) * static_cast<std::int64_t>(rowBytes) + width;
    std::int64_t x = 0, y = 0, p = (height - 1) * static_cast<std::int64_t>(rowBytes);
    auto take = [&](std::uint64_t count) {
        if (!file.has(pos, count)) return false;
        pos += count;
        return true;
    };
    while (y < height) {
        if (!file.has(pos, 2)) return false;
        std::int64_t count = file.u8(pos), value = file.u8(pos + 1);
        pos += 2;
        if (count != 0) {  // a run of one value (or pair of values)
            count = std::min(count, end - p);
            x += count;
            p += count;
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
            p = (height - y - 1) * static_cast<std::int64_t>(rowBytes);
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // move right and up
            if (!file.has(pos, 2)) return false;
            x += file.u8(pos);
            y += file.u8(pos + 1);
            pos += 2;
            if (x >= width) x = width - 1;
            if (y >= height) y = height - 1;
            p = (height - y - 1) * static_cast<std::int64_t>(rowBytes) + x;
        } else {  // that many values as they are, padded to 16 bits
            count = std::min(value, end - p);
            const std::uint64_t dataBytes = fourBit ? (count + 1) / 2 : count;
            const bool padded = fourBit ? (((count & 3) + 1) & 2) == 2 : (count & 1) == 1;
            if (!take(dataBytes + (padded ? 1 : 0))) return false;
            x += count;
            p += count;
        }
    }
    return true;
}

}  // namespace

ImageFileSurvey surveyBmp(ByteWindow& bytes) {
    const ByteView file(bytes);
    ImageFileSurvey survey{.finding = ImageFileSurvey::Finding::sound, .format = "bmp"};
    if (!file.has(0, fileHeaderBytes + 4)) return survey.truncated("it ends inside its header");
    const InfoHeader header = readInfoHeader(file);
    const std::uint64_t headerEnd = fileHeaderBytes + header.size;
    if (header.size < 12) return survey.damaged("its header has an invalid size");
    if (!file.has(0, headerEnd)) return survey.truncated("it ends inside its header");
    if (!isReadable(header)) return survey.damaged("its header gives no pixel format that can be read");
    if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN)
        return survey.damaged("its header gives no valid size");
    survey.width = static_cast<std::uint64_t>(header.width);
    survey.height = static_cast<std::uint64_t>(std::llabs(header.height));
    if (survey.isBeyondPixelCap()) return survey;  // refused for its size: its rows are not walked

    // Colour masks (after the 40-byte header only), then the colour table
    // (three bytes an entry in the old header, four otherwise).
    std::uint64_t pos = headerEnd;
    if (header.size < 108 && header.compression == bitfields) pos += 12;
    if (header.bitCount <= 8) {
        const std::uint64_t colours = header.coloursUsed != 0 ? header.coloursUsed : 1u << header.bitCount;
        if (colours > 256) return survey.damaged("its colour table has more than 256 colours");
        pos += colours * (header.size == 12 ? 3 : 4);
    }
    if (!file.has(0, pos)) return survey.truncated("it ends inside its colour table");

    // The decoder starts at the data offset when it lies past the headers,
    // and right after them otherwise.
    const std::uint64_t dataOffset = file.le32(10);
    if (dataOffset > file.size()) return survey.truncated("its pixel data starts past the end of the file");
    if (dataOffset > pos) pos = dataOffset;

    const std::uint64_t rowBytes = (survey.width * header.bitCount + 31) / 32 * 4;
    if (header.compression == rle8 || header.compression == rle4) {
        // The decoder's rows of one byte per pixel, 32-bit aligned.
        if (!runLengthDataIsComplete(file, pos, header, (survey.width + 3) / 4 * 4))
            return survey.cannotFillItsSize();
    } else if (survey.height > (file.size() - pos) / rowBytes) {  // its rows do not all fit
        return survey.cannotFillItsSize();
    }
    return survey;
}

}  // namespace ui
