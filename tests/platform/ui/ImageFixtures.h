#pragma once

// Small image files made in code for the decoder's tests and benchmark:
// whole files of each format, and the pieces to build hostile ones.
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace qmtest {

// 32 × 16 pixels: red, green / blue, white quadrants.
QImage quadrants();
// The image written by Qt in `format` ("jpeg", "png", "bmp", "webp", "tiff").
// Quality 100 gives lossless WebP; `compression` 1 gives LZW TIFF. Empty
// (with a line on standard error) when Qt cannot write it.
QByteArray encode(const QImage& image, const char* format, int quality = 100, int compression = 0,
                  bool progressive = false);

QByteArray bigEndian(std::uint32_t value);
QByteArray littleEndian16(std::uint32_t value);
QByteArray littleEndian32(std::uint32_t value);

// EXIF data (a little-endian TIFF block) holding only an orientation tag.
QByteArray exifWithOrientation(int orientation);
// The JPEG with an APP1 EXIF segment holding only the orientation tag.
QByteArray jpegWithOrientation(const QByteArray& jpeg, int orientation);

// A PNG chunk: length, type, data and CRC.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data);
// The PNG with `chunk` inserted right after its header chunk.
QByteArray pngWithChunkAfterHeader(const QByteArray& png, const QByteArray& chunk);
// A PNG of `width` × `height` RGBA pixels whose image data is `imageData`.
QByteArray pngClaiming(std::uint32_t width, std::uint32_t height, const QByteArray& imageData);

// A GIF of one image of palette indices (row by row) on a screen of
// `screenWidth` × `screenHeight`, palette black, red, green, blue (the first
// two only when `indices` uses no more). Its LZW data spends a clear code
// every few pixels so that every code stays three bits wide.
QByteArray gif(int width, int height, const std::vector<int>& indices, int screenWidth, int screenHeight);

// An 8-bit run-length BMP of `width` × `height` with palette red, green,
// whose pixel data is `runs` as written.
QByteArray runLengthBmp(int width, int height, const QByteArray& runs);

// An uncompressed RGB TIFF of one strip whose byte count says
// `declaredStripBytes` (the pixels' size when negative).
QByteArray rgbTiff(int width, int height, const QByteArray& rgb, long declaredStripBytes = -1);

// The first bytes of files of `fileBytes` that are a header and then a
// hole (zeros that take no disk), by format: headers that lead into the
// hole (a PNG's, a GIF's and a TIFF's first bytes, and a lossless WebP whose
// RIFF and image chunk claim the whole file).
struct HoleHeader {
    std::string format;
    QByteArray bytes;
};
std::vector<HoleHeader> headersIntoAHole(std::uint64_t fileBytes);

// The headers of an uncompressed 24-bit BMP of `width` × `height` whose
// rows follow them.
QByteArray bmpHeader(int width, int height);

}  // namespace qmtest
