/*
 * Tests the file decoder end to end. Each case writes bytes into a temporary folder, decodes the
 * file by its path, and checks either the pixels or the refusal message. Decoded bitmaps are
 * expected to be 8-bit, 32-bit-per-pixel BGRA in device RGB. The EXIF orientation is kept on the
 * image rather than applied to the stored pixels. A table of empty, cut, lying and unusual files
 * sets out which ones are refused, with what message text, and which ones decode with the right
 * pixels.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <string>

#include "ImageFixtures.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace {

using Orientation = ui::Image::Orientation;
using ui::ImageDecoder;
using namespace qmtest;

// The path is resolved from this source file's location, so cmyk.jpg is found whatever the working
// directory is.
const std::filesystem::path dataFolder = std::filesystem::path(__FILE__).parent_path() / "../../data";

class ImageDecoderTest : public ::testing::Test {
protected:
    // Reusing a name overwrites the earlier file. A failed open is only a non-fatal EXPECT, so the
    // test goes on and the decode then reports its own error.
    std::string write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }

    // The decoded bitmap's bytes (B, G, R, A) at pixel (x, y) of the rows as stored.
    static std::vector<int> pixel(const ui::Image& image, std::size_t x, std::size_t y) {
        const std::uint8_t* p = image.cgImage()->row(y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Compares each of the four bytes within the tolerance, so lossy formats can pass; a tolerance
    // of 0 demands exact bytes.
    static void expectNear(const std::vector<int>& actual, const std::vector<int>& expected, int tolerance) {
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "byte " << i;
    }

    // The quadrants' colours at the middle of each quadrant, within `tolerance`.
    static void expectQuadrants(const ui::Image& image, int tolerance) {
        // The sample points lie inside each 16 × 8 quadrant, away from the dividing lines where
        // lossy formats blur colours.
        ASSERT_EQ(image.cgImage()->width(), 32u);
        ASSERT_EQ(image.cgImage()->height(), 16u);
        expectNear(pixel(image, 4, 4), {0, 0, 255, 255}, tolerance);  // red, top left as stored
        // The blue byte comes first, so these read green at top right, blue at bottom left and
        // white at bottom right.
        expectNear(pixel(image, 28, 4), {0, 255, 0, 255}, tolerance);
        expectNear(pixel(image, 4, 12), {255, 0, 0, 255}, tolerance);
        expectNear(pixel(image, 28, 12), {255, 255, 255, 255}, tolerance);
    }

    // With the default auto-removal, the folder and its files go away when the fixture is
    // destroyed, so each test starts empty.
    QTemporaryDir folder;
};

TEST_F(ImageDecoderTest, ReadsEachExifOrientationWithoutTurningThePixels) {
    const QByteArray jpeg = encode(quadrants(), "jpeg");
    const Orientation expected[] = {Orientation::up,           Orientation::upMirrored,   Orientation::down,
                                    Orientation::downMirrored, Orientation::leftMirrored, Orientation::right,
                                    Orientation::rightMirrored, Orientation::left};
    // EXIF values 1 to 8 index expected at exif - 1.
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        const auto result = ImageDecoder::decodeFile(write("photo.jpg", jpegWithOrientation(jpeg, exif)));
        ASSERT_TRUE(result) << result.error;
        const ui::Image& image = *result.image;
        EXPECT_EQ(image.imageOrientation(), expected[exif - 1]);
        EXPECT_EQ(image.scale(), 1.0);
        // For values 5 to 8, size() swaps to 16 × 32 while expectQuadrants still finds a 32 × 16
        // bitmap in its stored order, which shows the pixels were not turned.
        EXPECT_EQ(image.size(), (exif >= 5 ? cg::Size{16, 32} : cg::Size{32, 16}));
        EXPECT_EQ(image.cgImage()->bitmapInfo(), 8194u);
        expectQuadrants(image, 24);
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
        std::vector<int> bgra;
        int tolerance;
    };
    // Expected first pixels are B, G, R, A. Half-transparent red becomes 128 in both red and alpha
    // once premultiplied. fill(1) picks the palette entry (200, 100, 50), which reads reversed.
    // 16-bit values keep their high byte, so 0x8080 gives 128 and 0x4040 gives 64.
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
        // Every kind of input must end in the same layout, whatever its depth, channels or colour
        // model.
        EXPECT_EQ(bitmap.bitmapInfo(), 8194u);
        EXPECT_EQ(bitmap.colorSpace(), cg::ColorSpace::deviceRGB());
        expectNear(pixel(*result.image, 0, 0), c.bgra, c.tolerance);
    }
}

TEST_F(ImageDecoderTest, CMYKFileKeepsItsColours) {
    const auto result = ImageDecoder::decodeFile((dataFolder / "cmyk.jpg").string());
    ASSERT_TRUE(result) << result.error;
    // These are three more points of the fixture beyond the red corner checked above, using the
    // same loose tolerance as the lossy JPEG cases.
    expectNear(pixel(*result.image, 12, 3), {0, 255, 0, 255}, 24);
    expectNear(pixel(*result.image, 3, 12), {255, 0, 0, 255}, 24);
    expectNear(pixel(*result.image, 12, 12), {255, 255, 255, 255}, 24);
}

// Every file here says something about itself that is not so, or is unusual
// in a way that decoders have got wrong. Each has one outcome: a refusal whose
// message says why, or an image with the right pixels.
TEST_F(ImageDecoderTest, EachLyingOrUnusualFileHasItsOutcome) {
    const QByteArray jpeg = encode(quadrants(), "jpeg");
    const QByteArray png = encode(quadrants(), "png");
    const QByteArray bmp = encode(QImage(8, 8, QImage::Format_RGB32), "bmp");
    const QByteArray lossyWebp = encode(quadrants(), "webp", 90);
    const QByteArray losslessWebp = encode(quadrants(), "webp", 100);
    // bytes is taken by value, so each case patches its own copy; replace writes over the same
    // number of bytes, keeping the length.
    auto patched = [](QByteArray bytes, qsizetype at, const QByteArray& with) { return bytes.replace(at, with.size(), with); };
    // The size patches below write at frame + 5, where the frame header's height and width follow
    // the marker, the two-byte length and the precision byte.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    // A progressive JPEG whose last scan comes 101 times over.
    const QByteArray progressive = encode(quadrants(), "jpeg", 90, 0, true);
    // The part from the last scan marker up to the final two-byte end marker is one scan. Dropping
    // the end marker, adding that scan 100 more times and putting the marker back gives 101 copies
    // of it.
    const qsizetype lastScan = progressive.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const QByteArray manyScans = progressive.left(progressive.size() - 2) +
                                 progressive.mid(lastScan, progressive.size() - 2 - lastScan).repeated(100) +
                                 QByteArray("\xFF\xD9", 2);

    // 2 × 2 RGB pixels: red, green / blue, white.
    const QByteArray rgb("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12);
    // Palette indices of a 4 × 4 GIF, row by row, in 2 × 2 blocks: index 1 fills the top left and
    // index 0 the bottom right.
    const std::vector<int> pixels4x4 = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 0, 0, 3, 3, 0, 0};
    // Rows go bottom up: the bottom row is four greens, then the end of the
    // bitmap, so the three rows above it are never written.
    const QByteArray earlyEnd("\x04\x01\x00\x01", 4);

    // Makes a check that the image shows the quadrants within the given tolerance, for the cases
    // that differ only in how lossy they are.
    auto decodesAsQuadrants = [](int tolerance) {
        return [tolerance](const ui::Image& image) { expectQuadrants(image, tolerance); };
    };
    struct Case {
        std::string name;
        QByteArray bytes;
        std::string refusal;  // a part of the message; empty when the file decodes
        // Called only when refusal is empty, so the refusal cases leave it null.
        std::function<void(const ui::Image&)> check = nullptr;
    };
    // Refusals match as substrings of the error. 16000 × 6000 is 96000000 pixels, under the
    // 100000000-pixel limit that refuses 100000 × 100000, so it is refused only as too large for
    // its file. Lossless WebP packs each size minus one into 14 bits, hence 15999 and 5999. The 17
    // MB zTXt chunk carries four extra bytes for its CRC. BMP offset 10 holds the pixel-data
    // offset and offset 22 the height.
    const std::vector<Case> cases{
        // What is not an image at all.
        {"zero bytes", {}, "The file is empty."},
        {"text renamed .jpg", "These are not the pixels you are looking for.\n", "The file is not an image."},
        {"SVG drawing", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>", "(SVG) is not supported"},

        // Files cut short, in every format.
        {"JPEG cut in half", jpeg.left(jpeg.size() / 2), "The image file is truncated"},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), "truncated"},
        {"PNG cut in half", png.left(png.size() / 2), "truncated"},
        {"GIF cut inside its pixel data", gif(4, 4, pixels4x4, 4, 4).left(30), "truncated"},
        {"8 × 8 BMP missing its last 100 bytes", bmp.left(bmp.size() - 100), "truncated: its pixel data cannot fill 8 × 8 pixels"},
        {"BMP whose pixel offset points past the end", patched(bmp, 10, littleEndian32(100000)), "truncated: its pixel data starts past the end"},
        {"run-length BMP that stops mid-row", runLengthBmp(4, 4, QByteArray("\x02\x00\x02", 3)), "truncated"},
        {"WebP missing its last bytes", lossyWebp.left(lossyWebp.size() - 10), "truncated: its RIFF size runs past the end"},
        {"TIFF whose strip runs past the end", rgbTiff(2, 2, rgb, 4000), "truncated: its pixel data runs past the end"},
        {"TIFF whose directory points a value past the end", patched(rgbTiff(2, 2, rgb), 42, littleEndian32(100000)), "truncated: a value of its first directory lies past the end"},
        {"TIFF whose strip is too short for its size", rgbTiff(2, 2, rgb, 6), "truncated: its pixel data cannot fill 2 × 2 pixels"},

        // Sizes the data cannot fill, and metadata that claims too much.
        {"GIF of 35 bytes claiming 10000 × 10000", gif(10000, 10000, {0}, 10000, 10000), "truncated: its first image's pixel data cannot fill 10000 × 10000"},
        {"PNG claiming 9000 × 9000 over 5 bytes of image data", pngClaiming(9000, 9000, QByteArray("\x78\x9c\x63\x00\x00", 5)), "truncated: its pixel data cannot fill 9000 × 9000 pixels"},
        {"JPEG frame claiming 8000 × 8000 over a 32 × 16 scan", patched(jpeg, frame + 5, QByteArray("\x1F\x40\x1F\x40", 4)), "truncated: its pixel data cannot fill 8000 × 8000 pixels"},
        {"lossless WebP header claiming 16000 × 6000", patched(losslessWebp, 21, littleEndian32(15999 | 5999u << 14)), "too large for its file: 16000 × 6000 pixels from"},
        {"PNG whose text chunk claims 1 GiB", pngWithChunkAfterHeader(png, bigEndian(1u << 30) + "tEXtComment"), "truncated: a tEXt chunk claims 1073741824 bytes, past the end of the file"},
        {"PNG carrying 17 MB of text", pngWithChunkAfterHeader(png, bigEndian(17'000'000) + "zTXt" + QByteArray(17'000'004, '\0')), "metadata is too large: 17000000 bytes (at most 16777216 bytes)"},
        {"PNG header claiming 100000 × 100000", pngClaiming(100000, 100000, QByteArray("\x78\x9c\x63\x00\x00", 5)), "too large: 100000 × 100000 pixels (at most 100000000 pixels)"},
        {"progressive JPEG of more than 100 scans", manyScans, "damaged: it has more than 100 scans"},
        {"JPEG header claiming 60000 × 60000", patched(jpeg, frame + 5, QByteArray("\xEA\x60\xEA\x60", 4)), "too large: 60000 × 60000"},

        // Unusual files that are whole, and decode.
        {"JPEG with stray bytes between two segments", jpeg.left(frame) + QByteArray("\x00\x12\x34", 3) + jpeg.mid(frame), "", decodesAsQuadrants(24)},
        {"PNG with its orientation in an eXIf chunk", pngWithChunkAfterHeader(png, pngChunk("eXIf", exifWithOrientation(6))), "",
         [](const ui::Image& image) {
             // eXIf value 6 maps to right, the same as in the JPEG test, and the tolerance is 0
             // because PNG is lossless.
             EXPECT_EQ(image.imageOrientation(), Orientation::right);
             expectQuadrants(image, 0);
         }},
        {"lossy WebP photo", lossyWebp, "", decodesAsQuadrants(40)},
        {"lossless WebP", losslessWebp, "", decodesAsQuadrants(0)},
        {"progressive JPEG", progressive, "", decodesAsQuadrants(24)},
        {"LZW TIFF", encode(quadrants(), "tiff", 100, 1), "", decodesAsQuadrants(0)},
        {"uncompressed TIFF", rgbTiff(2, 2, rgb), "",
         [](const ui::Image& image) {
             // rgb lists red, green / blue, white, so as B, G, R, A the pixel (1, 0) is green and
             // (0, 1) is blue.
             expectNear(pixel(image, 1, 0), {0, 255, 0, 255}, 0);
             expectNear(pixel(image, 0, 1), {255, 0, 0, 255}, 0);
         }},
        {"top-down BMP (negative height)", patched(encode(quadrants(), "bmp"), 22, littleEndian32(-16)), "",
         [](const ui::Image& image) {  // its rows come in the other order
             // With the height negated, the rows stored bottom up are read top down, so blue now
             // shows at the top left and red below it.
             expectNear(pixel(image, 4, 4), {255, 0, 0, 255}, 0);
             expectNear(pixel(image, 4, 12), {0, 0, 255, 255}, 0);
         }},
        {"GIF", gif(4, 4, pixels4x4, 4, 4), "",
         [](const ui::Image& image) {
             // Index 1 at the top left reads red and index 0 at the bottom right reads black.
             expectNear(pixel(image, 0, 0), {0, 0, 255, 255}, 0);
             expectNear(pixel(image, 3, 3), {0, 0, 0, 255}, 0);
         }},
        {"run-length BMP ending early: its unwritten rows are the first palette colour", runLengthBmp(4, 4, earlyEnd), "",
         [](const ui::Image& image) {
             // Only stored row 3, the bottom row, was written by earlyEnd; every other row keeps
             // the first palette colour, which is red here.
             for (std::size_t y = 0; y < 4; ++y)
                 for (std::size_t x = 0; x < 4; ++x)
                     expectNear(pixel(image, x, y), y == 3 ? std::vector{0, 255, 0, 255} : std::vector{0, 0, 255, 255}, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ImageDecoder::decodeFile(write("file", c.bytes));
        if (c.refusal.empty()) {
            ASSERT_TRUE(result) << result.error;
            c.check(*result.image);
        } else {
            // EXPECT rather than ASSERT, so a wrong message is still reported when a file that
            // should be refused decodes instead.
            EXPECT_FALSE(result);
            EXPECT_NE(result.error.find(c.refusal), std::string::npos) << result.error;
        }
    }
    // A path that was never written must be refused as one that cannot be opened, not as an empty
    // file.
    const auto missing = ImageDecoder::decodeFile(folder.filePath("missing.png").toStdString());
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot be opened"), std::string::npos) << missing.error;
}

}  // namespace
