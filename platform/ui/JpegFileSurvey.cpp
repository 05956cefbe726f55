#include <string>

#include "platform/ui/ByteView.h"
#include "platform/ui/ImageFormatSurveys.h"

namespace ui {
namespace {

bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isArithmeticFrame(std::uint8_t marker) {
    return marker >= 0xC9;
}

bool isRestart(std::uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// A decoder passes over the whole image for every scan, so a file of many
// tiny scans costs far more than its size. Encoders write about ten.
constexpr int maxScans = 100;

// Where the entropy-coded data that starts at `pos` ends: at the first marker
// other than a stuffed zero or a restart, or at the end of the file.
std::uint64_t endOfEntropyData(const ByteView& file, std::uint64_t pos) {
    while (pos + 1 < file.size()) {
        if (file.u8(pos) == 0xFF) {
            const std::uint8_t next = file.u8(pos + 1);
            if (next != 0x00 && !isRestart(next)) return pos;
        }
        ++pos;
    }
    return file.size();
}

}  // namespace

// Walks the markers to the end-of-image marker as a decoder does: bytes
// between segments that are not a marker are skipped (decoders warn and go
// on), a segment or scan that runs past the end is truncation.
ImageFileSurvey surveyJpeg(std::span<const std::uint8_t> bytes) {
    const ByteView file(bytes);
    ImageFileSurvey survey{.finding = ImageFileSurvey::Finding::sound, .format = "jpeg"};
    bool huffmanCoded = true;
    bool sawFrame = false;
    std::uint64_t entropyBytes = 0;
    int scans = 0;
    std::uint64_t pos = 2;
    while (true) {
        while (pos < file.size() && file.u8(pos) != 0xFF) ++pos;  // stray bytes
        while (pos < file.size() && file.u8(pos) == 0xFF) ++pos;  // fill bytes
        if (pos >= file.size()) return survey.truncated("it ends before its end-of-image marker");
        const std::uint8_t marker = file.u8(pos++);
        if (marker == 0xD9) break;
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || isRestart(marker)) continue;
        if (!file.has(pos, 2)) return survey.truncated("it ends inside a segment");
        const std::uint32_t length = file.be16(pos);
        if (length < 2) return survey.damaged("a segment has a length under 2 bytes");
        if (!file.has(pos, length)) return survey.truncated("a segment runs past the end of the file");
        if (isStartOfFrame(marker) && !sawFrame) {
            // P, Y, X, Nf, then per component: id, sampling, table.
            if (length < 8) return survey.damaged("its frame header is too short");
            sawFrame = true;
            survey.height = file.be16(pos + 3);
            survey.width = file.be16(pos + 5);
            huffmanCoded = !isArithmeticFrame(marker);
            if (survey.width == 0 || survey.height == 0)
                return survey.damaged("its frame header gives no size");
        }
        // The segments a decoder keeps: EXIF and XMP, ICC profile, comments.
        if (marker == 0xE1 || marker == 0xE2 || marker == 0xFE) survey.metadataBytes += length - 2;
        pos += length;
        if (marker == 0xDA) {
            if (++scans > maxScans)
                return survey.damaged("it has more than " + std::to_string(maxScans) + " scans");
            const std::uint64_t end = endOfEntropyData(file, pos);
            if (end >= file.size())
                return survey.truncated("its image data ends before its end-of-image marker");
            entropyBytes += end - pos;
            pos = end;
        }
    }
    if (!sawFrame) return survey.damaged("it has no frame header");
    // Huffman coding spends at least one bit on every 8 × 8 block of the
    // full-resolution component; arithmetic coding has no such floor.
    const std::uint64_t blocks = ((survey.width + 7) / 8) * ((survey.height + 7) / 8);
    if (huffmanCoded && entropyBytes * 8 < blocks) return survey.cannotFillItsSize();
    return survey;
}

}  // namespace ui
