#include <cstring>
#include <string>

#include "platform/ui/ImageFiles/ByteView.h"
#include "platform/ui/ImageFiles/ByteWindow.h"
#include "platform/ui/ImageFiles/ExifOrientation.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"
#include "platform/ui/ImageFiles/JpegLayout.h"

namespace ui {
namespace {

bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isArithmeticFrame(std::uint8_t marker) {
    return marker >= 0xC9;
}

bool isProgressiveFrame(std::uint8_t marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

bool isLosslessFrame(std::uint8_t marker) {
    return marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF;
}

// Frames of a hierarchical file's later stages (differential frames).
bool isHierarchicalFrame(std::uint8_t marker) {
    return marker == 0xC5 || marker == 0xC6 || marker == 0xCD || marker == 0xCE;
}

bool isRestart(std::uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// A decoder passes over the whole image for every scan, so a file of many
// tiny scans costs far more than its size. Encoders write about ten.
constexpr int maxScans = 100;

// Where the entropy-coded data that starts at `pos` ends: at the first marker
// other than a stuffed zero or a restart, or at the end of the file.
std::uint64_t endOfEntropyData(ByteWindow& file, std::uint64_t pos) {
    while (pos + 1 < file.size()) {
        const auto bytes = file.from(pos);
        if (bytes.empty()) return file.size();  // unreadable: as if cut there
        const void* mark = std::memchr(bytes.data(), 0xFF, bytes.size());
        if (!mark) {
            pos += bytes.size();
            continue;
        }
        pos += static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(mark) - bytes.data());
        if (pos + 1 >= file.size()) break;
        const std::uint8_t next = file.u8(pos + 1);
        if (next != 0x00 && !isRestart(next)) return pos;
        ++pos;
    }
    return file.size();
}

// Past the bytes from `pos` on that are 0xFF (`ff`) or that are not (the
// first other byte, or the end of the file).
std::uint64_t skipWhile(ByteWindow& file, std::uint64_t pos, bool ff) {
    while (pos < file.size()) {
        const auto bytes = file.from(pos);
        if (bytes.empty()) return file.size();
        std::size_t i = 0;
        while (i < bytes.size() && (bytes[i] == 0xFF) == ff) ++i;
        pos += i;
        if (i < bytes.size()) break;
    }
    return pos;
}

}  // namespace

// Walks the markers to the end-of-image marker as a decoder does: bytes
// between segments that are not a marker are skipped (decoders warn and go
// on), a segment or scan that runs past the end is truncation. The first
// EXIF segment gives the orientation; the first frame header the size, and
// the kind of JPEG (only 8-bit lossy frames, not hierarchical, are decoded).
ImageFileSurvey surveyJpeg(ByteWindow& file, JpegLayout* layout) {
    ImageFileSurvey survey{.finding = ImageFileSurvey::Finding::sound, .format = "jpeg"};
    JpegLayout found;
    bool huffmanCoded = true;
    bool progressive = false;
    bool sawFrame = false;
    bool sawExif = false;
    bool sawDcScan = false;
    std::uint64_t entropyBytes = 0;
    int scans = 0;
    std::uint64_t pos = 2;
    while (true) {
        pos = skipWhile(file, pos, false);  // stray bytes
        pos = skipWhile(file, pos, true);   // fill bytes
        if (pos >= file.size()) return survey.truncated("it ends before its end-of-image marker");
        const std::uint64_t markerStart = pos - 1;  // its 0xFF
        const std::uint8_t marker = file.u8(pos++);
        if (marker == 0xD9) break;
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || isRestart(marker)) continue;
        if (file.at(pos, 2).empty()) return survey.truncated("it ends inside a segment");
        const std::uint32_t length = ByteView(file.at(pos, 2)).be16(0);
        if (length < 2) return survey.damaged("a segment has a length under 2 bytes");
        if (file.at(pos, length).empty()) return survey.truncated("a segment runs past the end of the file");
        if (marker == 0xDE) return survey.unsupportedKind("it is hierarchical");
        if (isStartOfFrame(marker) && !sawFrame) {
            if (isLosslessFrame(marker)) return survey.unsupportedKind("it is lossless");
            if (isHierarchicalFrame(marker)) return survey.unsupportedKind("it is hierarchical");
            // P, Y, X, Nf, then per component: id, sampling, table.
            if (length < 8) return survey.damaged("its frame header is too short");
            const ByteView frame(file.at(pos, length));
            sawFrame = true;
            survey.height = frame.be16(3);
            survey.width = frame.be16(5);
            huffmanCoded = !isArithmeticFrame(marker);
            progressive = isProgressiveFrame(marker);
            if (const unsigned precision = frame.u8(2); precision != 8)
                return survey.unsupportedKind("its samples have " + std::to_string(precision) +
                                              " bits, not 8");
            if (survey.width == 0 || survey.height == 0)
                return survey.damaged("its frame header gives no size");
            const unsigned components = frame.u8(7);
            if (length < 8 + 3 * components) return survey.damaged("its frame header is too short");
            if (components != 1 && components != 3 && components != 4)
                return survey.unsupportedKind("it has " + std::to_string(components) + " colour components");
            for (unsigned c = 0; c < components; ++c) {
                const unsigned sampling = frame.u8(9 + 3 * c);
                const JpegLayout::Component component{frame.u8(8 + 3 * c), sampling >> 4, sampling & 15};
                if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 ||
                    component.vertical > 4)
                    return survey.damaged("its frame header gives an invalid sampling");
                found.components.push_back(component);
            }
        }
        if (marker == 0xE1 && !sawExif) {
            const auto payload = file.at(pos + 2, length - 2);
            if (ByteView(payload).matches(0, std::string_view("Exif\0\0", 6))) {
                sawExif = true;
                survey.orientation = exifOrientation(payload);
            }
        }
        // The segments a decoder keeps: EXIF and XMP, ICC profile, comments.
        if (marker == 0xE1 || marker == 0xE2 || marker == 0xFE) survey.metadataBytes += length - 2;
        std::uint8_t firstCoefficient = 0;
        int scanComponent = -1;
        if (marker == 0xDA) {
            // Ns, then per component: id, tables; then Ss, Se, Ah and Al.
            const ByteView header(file.at(pos, length));
            const unsigned scanComponents = header.u8(2);
            if (length < 6 + 2 * scanComponents) return survey.damaged("a scan header is too short");
            firstCoefficient = header.u8(3 + 2 * scanComponents);
            if (scans == 0)
                found.keepsAllCoefficients = progressive || scanComponents < found.components.size();
            for (std::size_t c = 0; scanComponents == 1 && c < found.components.size(); ++c)
                if (found.components[c].id == header.u8(3)) scanComponent = static_cast<int>(c);
        }
        pos += length;
        if (marker == 0xDA) {
            if (++scans > maxScans)
                return survey.damaged("it has more than " + std::to_string(maxScans) + " scans");
            const std::uint64_t end = endOfEntropyData(file, pos);
            if (end >= file.size())
                return survey.truncated("its image data ends before its end-of-image marker");
            entropyBytes += end - pos;
            if (progressive && firstCoefficient > 0)
                found.acScans.push_back({{markerStart, end}, scanComponent});
            else
                sawDcScan = true;
            pos = end;
        }
    }
    if (!sawFrame) return survey.damaged("it has no frame header");
    // Huffman coding spends at least one bit on every 8 × 8 block of the
    // full-resolution component; arithmetic coding has no such floor.
    const std::uint64_t blocks = ((survey.width + 7) / 8) * ((survey.height + 7) / 8);
    if (huffmanCoded && entropyBytes * 8 < blocks) return survey.cannotFillItsSize();
    if (layout) {
        if (!sawDcScan) found.acScans.clear();
        *layout = std::move(found);
    }
    return survey;
}

}  // namespace ui
