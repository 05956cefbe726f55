#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "platform/testing/PixelFormats.h"
#include "platform/ui/ImageDecoder.h"

namespace {

using Orientation = ui::Image::Orientation;
using ui::ImageDecoder;

const std::filesystem::path dataFolder = std::filesystem::path(__FILE__).parent_path() / "../../data";

// 32 × 16 pixels: red, green / blue, white quadrants.
QImage quadrants() {
    QImage image(32, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, y < 8 ? (x < 16 ? 0xFFFF0000 : 0xFF00FF00) : (x < 16 ? 0xFF0000FF : 0xFFFFFFFF));
    return image;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// The JPEG with an EXIF block holding only the orientation tag.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    const char exif[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0,
                         // TIFF header, little-endian, first directory at 8
                         'I', 'I', 42, 0, 8, 0, 0, 0,
                         // one entry: tag 0x0112, type SHORT, count 1, the value
                         1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<char>(orientation), 0, 0, 0,
                         // no next directory
                         0, 0, 0, 0};
    static_assert(sizeof(exif) == 36);
    return jpeg.left(2) + QByteArray(exif, sizeof(exif)) + jpeg.mid(2);
}

std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray bigEndian(std::uint32_t v) {
    const char bytes[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                          static_cast<char>(v)};
    return QByteArray(bytes, 4);
}

class ImageDecoderTest : public ::testing::Test {
protected:
    std::string write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }

    // The decoded bitmap's bytes (B, G, R, A) at pixel (x, y) of the rows as stored.
    static std::vector<std::uint8_t> pixel(const ui::Image& image, std::size_t x, std::size_t y) {
        return qmtest::pixelBytes(*image.cgImage(), x, y);
    }

    QTemporaryDir folder;
};

TEST_F(ImageDecoderTest, ReadsEachExifOrientationWithoutTurningThePixels) {
    const QByteArray jpeg = encode(quadrants(), "jpeg");
    const Orientation expected[] = {Orientation::up,           Orientation::upMirrored,   Orientation::down,
                                    Orientation::downMirrored, Orientation::leftMirrored, Orientation::right,
                                    Orientation::rightMirrored, Orientation::left};
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        const auto result = ImageDecoder::decodeFile(write("photo.jpg", withOrientation(jpeg, exif)));
        ASSERT_TRUE(result) << result.error;
        const ui::Image& image = *result.image;
        EXPECT_EQ(image.imageOrientation(), expected[exif - 1]);
        EXPECT_EQ(image.scale(), 1.0);
        EXPECT_EQ(image.size(), (exif >= 5 ? cg::Size{16, 32} : cg::Size{32, 16}));
        ASSERT_EQ(image.cgImage()->width(), 32u);
        EXPECT_EQ(image.cgImage()->bitmapInfo(), 8194u);
        EXPECT_TRUE(qmtest::bytesNear(pixel(image, 4, 4), {0, 0, 255, 255}, 24));   // red, top left as stored
        EXPECT_TRUE(qmtest::bytesNear(pixel(image, 28, 4), {0, 255, 0, 255}, 24));  // green
        EXPECT_TRUE(qmtest::bytesNear(pixel(image, 4, 12), {255, 0, 0, 255}, 24));  // blue
        EXPECT_TRUE(qmtest::bytesNear(pixel(image, 28, 12), {255, 255, 255, 255}, 24));
    }
}

TEST_F(ImageDecoderTest, EveryKindOfFileBecomesPremultipliedBGRA) {
    QImage alpha(2, 2, QImage::Format_ARGB32);
    alpha.fill(QColor(255, 0, 0, 128));
    QImage gray(2, 2, QImage::Format_Grayscale8);
    gray.fill(100);
    QImage deep(2, 2, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(0xFFFF, 0x8080, 0, 0xFFFF));
    QImage deepGray(2, 2, QImage::Format_Grayscale16);
    deepGray.fill(QColor::fromRgba64(0x4040, 0x4040, 0x4040));
    QImage palette(2, 2, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    palette.fill(1);
    QFile cmyk(QString::fromStdString((dataFolder / "cmyk.jpg").string()));
    ASSERT_TRUE(cmyk.open(QIODevice::ReadOnly));
    struct Case {
        std::string name;
        QByteArray bytes;
        std::vector<std::uint8_t> bgra;
        int tolerance;
    };
    for (const Case& c : std::vector<Case>{
             {"PNG with alpha", encode(alpha, "png"), {0, 0, 128, 128}, 1},
             {"grey PNG", encode(gray, "png"), {100, 100, 100, 255}, 0},
             {"16-bit PNG", encode(deep, "png"), {0, 128, 255, 255}, 1},
             {"16-bit grey PNG", encode(deepGray, "png"), {64, 64, 64, 255}, 1},
             {"palette PNG", encode(palette, "png"), {50, 100, 200, 255}, 0},
             {"CMYK JPEG (red corner)", cmyk.readAll(), {0, 0, 255, 255}, 24},
         }) {
        SCOPED_TRACE(c.name);
        const auto result = ImageDecoder::decodeFile(write("image", c.bytes));
        ASSERT_TRUE(result) << result.error;
        const auto& bitmap = *result.image->cgImage();
        EXPECT_EQ(bitmap.bitsPerComponent(), 8u);
        EXPECT_EQ(bitmap.bitsPerPixel(), 32u);
        EXPECT_EQ(bitmap.bitmapInfo(), 8194u);
        EXPECT_EQ(bitmap.colorSpace(), cg::ColorSpace::deviceRGB());
        EXPECT_TRUE(qmtest::bytesNear(pixel(*result.image, 0, 0), c.bgra, c.tolerance));
    }
}

TEST_F(ImageDecoderTest, CMYKFileKeepsItsColours) {
    const auto result = ImageDecoder::decodeFile((dataFolder / "cmyk.jpg").string());
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(qmtest::bytesNear(pixel(*result.image, 12, 3), {0, 255, 0, 255}, 24));
    EXPECT_TRUE(qmtest::bytesNear(pixel(*result.image, 3, 12), {255, 0, 0, 255}, 24));
    EXPECT_TRUE(qmtest::bytesNear(pixel(*result.image, 12, 12), {255, 255, 255, 255}, 24));
}

TEST_F(ImageDecoderTest, RefusesBrokenFilesWithAReason) {
    const QByteArray jpeg = encode(quadrants(), "jpeg");
    const QByteArray png = encode(quadrants(), "png");
    // A PNG whose header claims 100000 × 100000 pixels, with a few bytes of
    // pixel data after it.
    auto chunk = [](const QByteArray& typeAndData) {
        return bigEndian(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData +
               bigEndian(crc32(typeAndData));
    };
    const QByteArray hugePng =
        QByteArray("\x89PNG\r\n\x1a\n", 8) +
        chunk(QByteArray("IHDR") + bigEndian(100000) + bigEndian(100000) + QByteArray("\x08\x06\0\0\0", 5)) +
        chunk(QByteArray("IDAT") + QByteArray("\x78\x9c\x63\x00\x00", 5)) + chunk("IEND");
    // A JPEG whose frame header claims 60000 × 60000 pixels.
    QByteArray hugeJpeg = jpeg;
    const qsizetype frame = hugeJpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    hugeJpeg.replace(frame + 5, 4, QByteArray("\xEA\x60\xEA\x60", 4));
    struct Case {
        std::string name;
        QByteArray bytes;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"zero bytes", {}, "empty"},
             {"text renamed .jpg", "These are not the pixels you are looking for.\n", "not an image"},
             {"truncated JPEG", jpeg.left(jpeg.size() / 2), "truncated"},
             {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), "truncated"},
             {"truncated PNG", png.left(png.size() / 2), "truncated"},
             {"PNG header claiming 100000 × 100000", hugePng, "too large"},
             {"JPEG header claiming 60000 × 60000", hugeJpeg, "too large"},
         }) {
        SCOPED_TRACE(c.name);
        const auto result = ImageDecoder::decodeFile(write("broken.jpg", c.bytes));
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
    const auto missing = ImageDecoder::decodeFile(folder.filePath("missing.png").toStdString());
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot be opened"), std::string::npos) << missing.error;
}

}  // namespace
