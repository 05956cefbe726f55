#include <array>
#include <string>

#include "platform/ui/ImageFiles/ByteView.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"

namespace ui {
namespace {

// The bytes of a run of GIF sub-blocks (a size byte, then that many bytes,
// until a size of 0), one after another.
class SubBlocks {
public:
    SubBlocks(const ByteView& file, std::uint64_t pos) : file_(file), pos_(pos) {}

    // False at the end of the run, or where it runs past the end of the file.
    bool next(std::uint8_t& byte) {
        while (left_ == 0) {
            if (ended_) return false;
            if (!file_.has(pos_, 1)) return fail();
            left_ = file_.u8(pos_++);
            if (left_ == 0) {
                ended_ = true;
                return false;
            }
            if (!file_.has(pos_, left_)) return fail();
        }
        --left_;
        byte = file_.u8(pos_++);
        return true;
    }
    // Skips to the end of the run; false when it runs past the end of the file.
    bool skip() {
        std::uint8_t byte;
        while (!ended_ && !truncated_) {
            pos_ += left_;
            left_ = 0;
            next(byte);
        }
        return !truncated_;
    }
    bool truncated() const { return truncated_; }
    std::uint64_t position() const { return pos_; }

private:
    bool fail() {
        truncated_ = ended_ = true;
        return false;
    }

    const ByteView& file_;
    std::uint64_t pos_;
    std::uint32_t left_ = 0;
    bool ended_ = false, truncated_ = false;
};

// How many pixels an LZW stream gives, up to `wanted`: the decoder's table
// is followed by string lengths alone, so nothing is decoded or allocated.
// The count stops at the end code, at a code that cannot occur, or where the
// data runs out.
std::uint64_t lzwPixelCount(SubBlocks& data, unsigned minCodeSize, std::uint64_t wanted) {
    constexpr unsigned maxCodes = 4096;
    std::array<std::uint16_t, maxCodes> length{};
    const unsigned clear = 1u << minCodeSize, end = clear + 1;
    for (unsigned code = 0; code < clear; ++code) length[code] = 1;
    unsigned codeSize = minCodeSize + 1, next = clear + 2;
    int previous = -1;
    std::uint32_t bits = 0;
    unsigned bitCount = 0;
    std::uint64_t pixels = 0;
    while (pixels < wanted) {
        while (bitCount < codeSize) {
            std::uint8_t byte;
            if (!data.next(byte)) return pixels;
            bits |= std::uint32_t{byte} << bitCount;
            bitCount += 8;
        }
        const unsigned code = bits & ((1u << codeSize) - 1);
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return pixels;
        unsigned produced;
        if (previous < 0) {
            if (code >= clear) return pixels;
            produced = 1;
        } else {
            if (code > next || (code == next && next >= maxCodes)) return pixels;
            produced = code == next ? length[previous] + 1u : length[code];
            if (next < maxCodes) {
                length[next++] = static_cast<std::uint16_t>(length[previous] + 1);
                if (next == (1u << codeSize) && codeSize < 12) ++codeSize;
            }
        }
        pixels += produced;
        previous = static_cast<int>(code);
    }
    return pixels;
}

std::uint64_t colourTableBytes(std::uint8_t flags) {
    return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
}

}  // namespace

// Reads up to the first image, the one a decoder shows, and counts the
// pixels its data gives.
ImageFileSurvey surveyGif(ByteWindow& bytes) {
    const ByteView file(bytes);
    ImageFileSurvey survey{.finding = ImageFileSurvey::Finding::sound, .format = "gif"};
    if (!file.has(0, 13)) return survey.truncated("it ends inside its header");
    const std::uint32_t screenWidth = file.le16(6), screenHeight = file.le16(8);
    std::uint64_t pos = 13 + colourTableBytes(file.u8(10));
    while (true) {
        if (!file.has(pos, 1)) return survey.truncated("it ends before its first image");
        const std::uint8_t block = file.u8(pos);
        if (block == 0x21) {
            SubBlocks extension(file, pos + 2);
            if (!extension.skip()) return survey.truncated("an extension runs past the end of the file");
            pos = extension.position();
        } else if (block == 0x2C) {
            if (!file.has(pos, 10)) return survey.truncated("it ends inside an image descriptor");
            const std::uint32_t left = file.le16(pos + 1), top = file.le16(pos + 3);
            const std::uint32_t width = file.le16(pos + 5), height = file.le16(pos + 7);
            // A screen of no size takes the size of the image on it.
            survey.width = screenWidth != 0 ? screenWidth : left + width;
            survey.height = screenHeight != 0 ? screenHeight : top + height;
            pos += 10 + colourTableBytes(file.u8(pos + 9));
            if (!file.has(pos, 1)) return survey.truncated("it ends before its first image's data");
            const unsigned minCodeSize = file.u8(pos);
            if (minCodeSize < 1 || minCodeSize > 11)
                return survey.damaged("its first image has an invalid code size");
            if (survey.isBeyondPixelCap()) return survey;  // refused for its size: not worth counting
            SubBlocks data(file, pos + 1);
            const std::uint64_t wanted = std::uint64_t{width} * height;
            if (lzwPixelCount(data, minCodeSize, wanted) < wanted) {
                if (data.truncated())
                    return survey.truncated("its first image's data runs past the end of the file");
                return survey.truncated("its first image's pixel data cannot fill " + std::to_string(width) +
                                        " × " + std::to_string(height) + " pixels");
            }
            return survey;
        } else if (block == 0x3B) {
            return survey.damaged("it holds no image");
        } else {
            return survey.damaged("it holds a block of an unknown kind");
        }
    }
}

}  // namespace ui
