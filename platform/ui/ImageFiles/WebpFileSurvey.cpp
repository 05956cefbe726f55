#include <string>

#include "platform/ui/ImageFiles/ByteView.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"

namespace ui {
namespace {

// No encoder spends more than 4 bytes and a fraction on a pixel, even of
// noise: a file whose image data goes far past that claims bytes its pixels
// do not use (and the decoder would hold them all).
std::uint64_t mostImageBytes(std::uint64_t width, std::uint64_t height) {
    return width * height * 8 + 64 * 1024;
}

std::string tooManyBytes(std::uint64_t bytes, std::uint64_t width, std::uint64_t height) {
    return "its image data (" + std::to_string(bytes) + " bytes) is more than " + std::to_string(width) +
           " × " + std::to_string(height) + " pixels could take";
}

}  // namespace

// Walks the RIFF chunks: every chunk must lie inside the RIFF size and the
// file, and there must be an image (a still bitstream, or an animation
// frame). The bitstreams themselves report their own truncation when
// decoded. The decoder reads the whole RIFF into memory: the bytes of the
// chunks other than the image's count as metadata, and the image's own
// must be no more than its pixels could take.
ImageFileSurvey surveyWebp(ByteWindow& bytes) {
    const ByteView file(bytes);
    ImageFileSurvey survey{.finding = ImageFileSurvey::Finding::sound, .format = "webp"};
    if (!file.has(0, 12)) return survey.truncated("it ends inside its header");
    const std::uint64_t riffEnd = 8 + std::uint64_t{file.le32(4)};
    if (riffEnd > file.size()) return survey.truncated("its RIFF size runs past the end of the file");
    if (riffEnd < 20) return survey.damaged("its RIFF size is too small to hold an image");
    survey.declaredBytes = riffEnd;

    bool extended = false, animated = false, sawImage = false;
    std::uint64_t stillImageBytes = 0;
    for (std::uint64_t pos = 12; pos < riffEnd;) {
        if (pos + 8 > riffEnd) return survey.damaged("a chunk header runs past its RIFF size");
        const std::uint64_t size = file.le32(pos + 4), data = pos + 8;
        if (data + size > riffEnd) return survey.truncated("a chunk runs past the end of its RIFF size");
        const bool first = pos == 12;
        if (file.matches(pos, "VP8X") && first) {
            if (size < 10) return survey.damaged("its extended header is too short");
            extended = true;
            animated = (file.u8(data) & 0x02) != 0;
            survey.width = std::uint64_t{file.le24(data + 4)} + 1;
            survey.height = std::uint64_t{file.le24(data + 7)} + 1;
        } else if (file.matches(pos, "VP8 ") && (first || extended)) {
            // Frame tag (key frame: low bit clear; first partition size in
            // the top 19 bits), start code, then 14-bit width and height.
            if (size < 10 || !file.matches(data + 3, "\x9D\x01\x2A"))
                return survey.damaged("its lossy header is invalid");
            if ((file.u8(data) & 1) != 0) return survey.damaged("its lossy image is not a key frame");
            if ((file.le24(data) >> 5) > size - 10)
                return survey.truncated("its lossy data runs past its chunk");
            if (!extended) {
                survey.width = file.le16(data + 6) & 0x3FFF;
                survey.height = file.le16(data + 8) & 0x3FFF;
            }
            sawImage = true;
        } else if (file.matches(pos, "VP8L") && (first || extended)) {
            // Signature 0x2F, then 14 bits of width − 1 and of height − 1.
            if (size < 5 || file.u8(data) != 0x2F) return survey.damaged("its lossless header is invalid");
            if (!extended) {
                const std::uint32_t bits = file.le32(data + 1);
                survey.width = (bits & 0x3FFF) + 1;
                survey.height = ((bits >> 14) & 0x3FFF) + 1;
            }
            sawImage = true;
        } else if (file.matches(pos, "ANMF") && animated) {
            // X, Y, width − 1 and height − 1 (24 bits each), then the frame's own chunks.
            if (size < 16) return survey.damaged("an animation frame's header is too short");
            const std::uint64_t frameWidth = std::uint64_t{file.le24(data + 6)} + 1,
                                frameHeight = std::uint64_t{file.le24(data + 9)} + 1;
            if (size > mostImageBytes(frameWidth, frameHeight))
                return survey.damaged(tooManyBytes(size, frameWidth, frameHeight));
            sawImage = true;
        }
        if (file.matches(pos, "VP8 ") || file.matches(pos, "VP8L") || file.matches(pos, "ALPH"))
            stillImageBytes += size;
        else if (!file.matches(pos, "ANMF") && !(first && extended))
            survey.metadataBytes += size;
        pos = data + size + (size & 1);
    }
    if (!sawImage) return survey.damaged("it holds no image");
    if (survey.width == 0 || survey.height == 0) return survey.damaged("its header gives no size");
    if (stillImageBytes > mostImageBytes(survey.width, survey.height))
        return survey.damaged(tooManyBytes(stillImageBytes, survey.width, survey.height));
    return survey;
}

}  // namespace ui
