/*
 * Builds image files as byte arrays for the decoder tests. Whole files come from Qt's image
 * writer, and the rest are laid out byte by byte wherever a test needs a field set to a chosen,
 * often untrue, value. The endian helpers underlie every hand-built layout: PNG chunk fields go
 * high byte first, and GIF, BMP, TIFF and WebP fields go low byte first. headersIntoAHole and
 * bmpHeader cut Qt's output short and overwrite size fields at fixed offsets, so they depend on
 * the layout Qt writes for those formats.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <cstdio>

namespace qmtest {

// Rows 0–7 are the top half and columns 0–15 the left half, so each quadrant is 16 × 8. An
// orientation tag shows as a size of 16 × 32 instead of 32 × 16.
QImage quadrants() {
    QImage image(32, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y,
                           y < 8 ? (x < 16 ? 0xFFFF0000 : 0xFF00FF00) : (x < 16 ? 0xFF0000FF : 0xFFFFFFFF));
    return image;
}

// The buffer writes straight into `bytes`, so after a successful write the array holds the whole
// file. On failure, whatever was written is dropped and an empty array is returned.
QByteArray encode(const QImage& image, const char* format, int quality, int compression, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setCompression(compression);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) {
        std::fprintf(stderr, "fixtures: cannot write %s: %s\n", format, qPrintable(writer.errorString()));
        return {};
    }
    return bytes;
}

QByteArray bigEndian(std::uint32_t v) {
    const char bytes[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                          static_cast<char>(v)};
    return QByteArray(bytes, 4);
}

QByteArray littleEndian16(std::uint32_t v) {
    const char bytes[] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    return QByteArray(bytes, 2);
}

// The low half goes first and each half is written low byte first, so 0x11223344 comes out as 44
// 33 22 11.
QByteArray littleEndian32(std::uint32_t v) {
    return littleEndian16(v & 0xFFFF) + littleEndian16(v >> 16);
}

QByteArray exifWithOrientation(int orientation) {
    const char tiff[] = {// TIFF header, little-endian, first directory at 8
                         'I', 'I', 42, 0, 8, 0, 0, 0,
                         // one entry: tag 0x0112, type SHORT, count 1, the value
                         1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<char>(orientation), 0, 0, 0,
                         // no next directory
                         0, 0, 0, 0};
    return QByteArray(tiff, sizeof(tiff));
}

// The APP1 segment goes right after the first two bytes, the JPEG start marker, ahead of every
// other segment. Its length counts the payload plus the length's own two bytes: the TIFF block is
// 26 bytes and the payload 32 with its six-byte prefix, so 34 is written, as 0x00 0x22.
QByteArray jpegWithOrientation(const QByteArray& jpeg, int orientation) {
    const QByteArray payload = QByteArray("Exif\0\0", 6) + exifWithOrientation(orientation);
    const QByteArray segment = QByteArray("\xFF\xE1", 2) +
                               QByteArray(1, static_cast<char>((payload.size() + 2) >> 8)) +
                               QByteArray(1, static_cast<char>(payload.size() + 2)) + payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

namespace {

// Works a bit at a time with no lookup table. `0u - (crc & 1)` is all ones when the low bit is set
// and zero otherwise, so the polynomial is XORed in only on a set bit, without a branch. The sum
// starts from all ones and the complement is returned.
std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

}  // namespace

// The CRC covers the type and the data but not the length, so an empty chunk such as IEND is 12
// bytes.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

QByteArray pngWithChunkAfterHeader(const QByteArray& png, const QByteArray& chunk) {
    // The 33 bytes are the signature (8), the header chunk's length and type (8), its 13 data
    // bytes and its CRC (4). The inserted chunk therefore comes before every later chunk, image
    // data included.
    constexpr int afterHeader = 8 + 8 + 13 + 4;
    return png.left(afterHeader) + chunk + png.mid(afterHeader);
}

// The header data is width, height and five fixed bytes, 13 in all, which matches the offset
// pngWithChunkAfterHeader assumes. `imageData` goes unchecked into a single IDAT, so any size can
// be claimed with any data.
QByteArray pngClaiming(std::uint32_t width, std::uint32_t height, const QByteArray& imageData) {
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\0\0\0", 5)) +
           pngChunk("IDAT", imageData) + pngChunk("IEND", {});
}

QByteArray gif(int width, int height, const std::vector<int>& indices, int screenWidth, int screenHeight) {
    bool fourColours = false;
    for (int index : indices) fourColours = fourColours || index > 1;
    QByteArray out("GIF89a");
    out += littleEndian16(screenWidth) + littleEndian16(screenHeight);
    out += QByteArray(1, fourColours ? '\x81' : '\x80') + QByteArray(2, '\0');
    out += fourColours ? QByteArray("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12) : QByteArray("\0\0\0\xFF\0\0", 6);
    out += QByteArray(1, '\x2C') + littleEndian16(0) + littleEndian16(0) + littleEndian16(width) +
           littleEndian16(height) + QByteArray(1, '\0');
    // Minimum code size 2: clear is 4, end 5. After a clear the table grows
    // by one entry a code, so a clear every two pixels keeps codes 3 bits.
    out += QByteArray(1, '\x02');
    QByteArray data;
    std::uint32_t bits = 0;
    int count = 0;
    // Codes are packed low bit first, and a byte is emitted every time 8 bits are pending. Indices
    // {0, 1, 2, 3} become codes 4, 0, 1, 4, 2, 3, 5: 21 bits, giving two full bytes and one
    // partial byte written after the loop.
    auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8) data += static_cast<char>(bits & 0xFF);
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) put(4);
        put(indices[i]);
    }
    put(5);
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    // The packed data is cut into sub-blocks of at most 255 bytes, each preceded by its length; a
    // zero-length block then closes the data.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out += QByteArray(1, static_cast<char>(block.size())) + block;
    }
    return out + QByteArray("\0\x3B", 2);
}

QByteArray runLengthBmp(int width, int height, const QByteArray& runs) {
    const QByteArray palette("\0\0\xFF\0\0\xFF\0\0", 8);  // B, G, R, 0: red, green
    QByteArray info = littleEndian32(40) + littleEndian32(width) + littleEndian32(height) +
                      littleEndian16(1) + littleEndian16(8) + littleEndian32(1) +
                      littleEndian32(runs.size()) + littleEndian32(2835) + littleEndian32(2835) +
                      littleEndian32(2) + littleEndian32(2);
    // The pixel data starts at 14 + 40 + 8 = 62. `runs` is not checked against width × height, so
    // a test can describe more or fewer pixels than the header claims.
    const std::uint32_t dataOffset = 14 + 40 + palette.size();
    return QByteArray("BM") + littleEndian32(dataOffset + runs.size()) + littleEndian32(0) +
           littleEndian32(dataOffset) + info + palette + runs;
}

QByteArray rgbTiff(int width, int height, const QByteArray& rgb, long declaredStripBytes) {
    constexpr int entries = 9;
    // The directory at offset 8 holds a 2-byte count, 9 entries of 12 bytes and a 4-byte next
    // offset, so bitsAt = 8 + 2 + 108 + 4 = 122. The three 16-bit sample sizes fill 6 bytes there,
    // and the pixels start at dataAt = 128.
    constexpr std::uint32_t directory = 8, bitsAt = directory + 2 + entries * 12 + 4, dataAt = bitsAt + 6;
    auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        return littleEndian16(tag) + littleEndian16(type) + littleEndian32(count) +
               (type == 3 && count == 1 ? littleEndian16(value) + littleEndian16(0) : littleEndian32(value));
    };
    // A negative value means the true size of `rgb`. Any other value is written as given, so the
    // strip can claim more or fewer bytes than follow.
    const std::uint32_t stripBytes =
        declaredStripBytes < 0 ? rgb.size() : static_cast<std::uint32_t>(declaredStripBytes);
    QByteArray out = QByteArray("II*\0", 4) + littleEndian32(directory) + littleEndian16(entries);
    out += entry(256, 4, 1, width) + entry(257, 4, 1, height) + entry(258, 3, 3, bitsAt) +
           entry(259, 3, 1, 1) + entry(262, 3, 1, 2) + entry(273, 4, 1, dataAt) + entry(277, 3, 1, 3) +
           entry(278, 4, 1, height) + entry(279, 4, 1, stripBytes);
    out += littleEndian32(0);
    out += littleEndian16(8) + littleEndian16(8) + littleEndian16(8);
    return out + rgb;
}

// The size is cut to 32 bits for the WebP fields. PNG keeps 33 bytes, ending just after its header
// chunk. GIF keeps 25 bytes: the 6-byte signature, the 7-byte screen descriptor and the 12-byte
// four-colour palette, stopping before the image descriptor. The WebP's RIFF size (offset 4) and
// image chunk size (offset 16) are overwritten: with fileBytes 1073741823 the chunk claims
// 1073741802 bytes, the figure in the test's expected message.
std::vector<HoleHeader> headersIntoAHole(std::uint64_t fileBytes) {
    const auto size = static_cast<std::uint32_t>(fileBytes);
    return {
        {"PNG", encode(quadrants(), "png").left(33)},
        {"GIF", gif(4, 4, {0, 1, 2, 3}, 4, 4).left(25)},
        {"TIFF", encode(quadrants(), "tiff", 100, 1).left(33)},
        {"WebP", encode(quadrants(), "webp", 100)
                     .left(25)
                     .replace(4, 4, littleEndian32(size - 9))
                     .replace(16, 4, littleEndian32(size - 21))},
    };
}

// The 54 bytes are the 14-byte file header and the 40-byte info header, the same sizes
// runLengthBmp adds up. Width and height are overwritten at offsets 18 and 22, and every other
// field keeps what Qt wrote for an 8 × 8 image.
QByteArray bmpHeader(int width, int height) {
    QByteArray header = encode(QImage(8, 8, QImage::Format_RGB32), "bmp").left(54);
    return header.replace(18, 4, littleEndian32(static_cast<std::uint32_t>(width)))
        .replace(22, 4, littleEndian32(static_cast<std::uint32_t>(height)));
}

}  // namespace qmtest
