// The decoder's JPEG path against Qt's JPEG reader, which decoded every JPEG
// before it: the same files give the same pixels, byte for byte.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ImageFixtures.h"
#include "JpegFixtures.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/ImageFiles/ByteWindow.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"
#include "platform/ui/ImageFiles/JpegDecoder.h"
#include "platform/ui/ImageFiles/JpegLayout.h"

namespace {

using Orientation = ui::Image::Orientation;
using ui::ImageDecoder;
using namespace qmtest;

// Qt's reader on the bytes, the orientation left unapplied, as premultiplied
// B, G, R, A: how the decoder read JPEG files before.
QImage decodedByQt(const QByteArray& bytes) {
    // The format is forced to jpeg rather than guessed from the bytes, and the bytes are read from
    // memory, so no file is needed.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Leaving the orientation unapplied keeps the pixels in stored order, matching the decoder,
    // which reports an EXIF orientation on the image instead of turning its bitmap.
    reader.setAutoTransform(false);
    // Converting to this format gives four bytes a pixel, so each scan line can be compared byte
    // for byte with a row of the decoder's bitmap.
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest difference of one byte between the two bitmaps, which must have one size.
int largestDifference(const cg::Image& bitmap, const QImage& expected) {
    EXPECT_EQ(bitmap.width(), static_cast<std::size_t>(expected.width()));
    EXPECT_EQ(bitmap.height(), static_cast<std::size_t>(expected.height()));
    // A size mismatch returns 256, above any byte difference (0 to 255), so a caller expecting 0
    // fails as well as the two size checks above.
    if (bitmap.width() != static_cast<std::size_t>(expected.width()) ||
        bitmap.height() != static_cast<std::size_t>(expected.height()))
        return 256;
    int largest = 0;
    for (std::size_t y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* row = bitmap.row(y);
        const uchar* want = expected.constScanLine(static_cast<int>(y));
        // Only width × 4 bytes of each row are compared, so padding at the end of either row is
        // ignored.
        for (std::size_t i = 0; i < bitmap.width() * 4; ++i) largest = std::max(largest, std::abs(row[i] - want[i]));
    }
    return largest;
}

// The mean difference of a byte between the two bitmaps, of one size.
double meanDifference(const cg::Image& bitmap, const QImage& expected) {
    // Unlike largestDifference this does not check sizes; callers pass bitmaps already known to
    // match, as the thumbnail test asserts 71 × 48 first.
    double sum = 0;
    for (std::size_t y = 0; y < bitmap.height(); ++y) {
        const uchar* want = expected.constScanLine(static_cast<int>(y));
        for (std::size_t i = 0; i < bitmap.width() * 4; ++i) sum += std::abs(bitmap.row(y)[i] - want[i]);
    }
    // Dividing by every byte counted gives the mean over all four channels, alpha included.
    return sum / static_cast<double>(bitmap.width() * bitmap.height() * 4);
}

class JpegDecodingTest : public ::testing::Test {
protected:
    std::string write(const QByteArray& bytes) {
        // Every call writes the same photo.jpg, truncating it, so each decodeFile reads only the
        // bytes written last.
        const QString path = folder.filePath("photo.jpg");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path.toStdString();
    }

    // The folder and the files in it are removed when the fixture is destroyed after each test.
    QTemporaryDir folder;
};

TEST_F(JpegDecodingTest, EveryKindOfJpegGivesQtsPixelsFromAFileAndFromMemory) {
    const QImage photo = photoLike(61, 45);
    const QByteArray qtBaseline = encode(photo, "jpeg", 90);
    // The offset of this two-byte sequence in Qt's file is where the stray-bytes case splices in
    // three extra bytes.
    const qsizetype frame = qtBaseline.indexOf(QByteArray("\xFF\xC4", 2));
    // The fixture is found relative to this source file, so the source tree's data folder must be
    // present when the test runs.
    QFile cmykFile(QString::fromStdString(
        (std::filesystem::path(__FILE__).parent_path() / "../../data/cmyk.jpg").string()));
    ASSERT_TRUE(cmykFile.open(QIODevice::ReadOnly));
    struct Case {
        std::string name;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"baseline 4:2:0 written by Qt", qtBaseline},
        {"progressive written by Qt", encode(photo, "jpeg", 90, 0, true)},
        {"grey written by Qt", encode(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", 90)},
        {"baseline 4:4:4", writeJpeg(photo, {.horizontalSampling = 1, .verticalSampling = 1})},
        {"baseline 4:2:2", writeJpeg(photo, {.horizontalSampling = 2, .verticalSampling = 1})},
        {"baseline 4:4:0", writeJpeg(photo, {.horizontalSampling = 1, .verticalSampling = 2})},
        {"progressive 4:2:0", writeJpeg(photo, {.progressive = true})},
        {"grey", writeJpeg(photo, {.components = 1})},
        {"grey progressive", writeJpeg(photo, {.components = 1, .progressive = true})},
        {"CMYK", writeJpeg(photo, {.components = 4})},
        {"CMYK fixture (Adobe inks)", cmykFile.readAll()},
        {"restart marker after every row of blocks", writeJpeg(photo, {.restartRows = 1})},
        {"arithmetic-coded", writeJpeg(photo, {.arithmetic = true})},
        {"arithmetic-coded progressive", writeJpeg(photo, {.progressive = true, .arithmetic = true})},
        {"quality 100", writeJpeg(photo, {.quality = 100})},
        {"stray bytes between two segments", qtBaseline.left(frame) + QByteArray("\x00\x12\x34", 3) + qtBaseline.mid(frame)},
        // Larger than the decoder's read window, so the file is read in several pieces.
        {"noise larger than the read window", writeJpeg(photoLike(331, 297, 250), {.horizontalSampling = 1, .verticalSampling = 1, .quality = 100})},
    };
    // Each case is decoded by Qt as the reference, then by the decoder twice, once from a file and
    // once from memory, and both results must match the reference exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT here ends the whole test at the first failing case, which the trace above
        // names.
        ASSERT_FALSE(c.bytes.isEmpty());
        const QImage expected = decodedByQt(c.bytes);
        ASSERT_FALSE(expected.isNull());
        const auto fromFile = ImageDecoder::decodeFile(write(c.bytes));
        ASSERT_TRUE(fromFile) << fromFile.error;
        EXPECT_EQ(largestDifference(*fromFile.image->cgImage(), expected), 0);
        // None of these files carries an orientation, so the image reports up.
        EXPECT_EQ(fromFile.image->imageOrientation(), Orientation::up);
        const auto fromMemory = ImageDecoder::decodeData({c.bytes.begin(), c.bytes.end()});
        ASSERT_TRUE(fromMemory) << fromMemory.error;
        EXPECT_EQ(largestDifference(*fromMemory.image->cgImage(), expected), 0);
    }
}

TEST_F(JpegDecodingTest, EachExifOrientationBecomesTheImagesWithThePixelsAsStored) {
    const QByteArray jpeg = encode(photoLike(61, 45), "jpeg", 90);
    const QImage expected = decodedByQt(jpeg);
    // Indexed by tag − 1, since EXIF orientation tags run from 1 to 8.
    const Orientation byTag[] = {Orientation::up,           Orientation::upMirrored,   Orientation::down,
                                 Orientation::downMirrored, Orientation::leftMirrored, Orientation::right,
                                 Orientation::rightMirrored, Orientation::left};
    for (int tag = 1; tag <= 8; ++tag) {
        SCOPED_TRACE(tag);
        const auto result = ImageDecoder::decodeFile(write(jpegWithOrientation(jpeg, tag)));
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(result.image->imageOrientation(), byTag[tag - 1]);
        // Tags 5 to 8 map to the quarter-turn orientations, so the image's size becomes 45 × 61
        // while its bitmap stays as stored.
        EXPECT_EQ(result.image->size(), (tag >= 5 ? cg::Size{45, 61} : cg::Size{61, 45}));
        EXPECT_EQ(largestDifference(*result.image->cgImage(), expected), 0);
    }
}

// Qt's reader makes up what a cut file lacks; the decoder refuses it, from a
// file and from memory, whatever the cut leaves.
TEST_F(JpegDecodingTest, ACutFileIsRefusedAsTruncated) {
    const QByteArray progressive = writeJpeg(photoLike(61, 45), {.progressive = true});
    const QByteArray restarts = writeJpeg(photoLike(61, 45), {.restartRows = 1});
    // The cuts are half of the file with restart markers, all but its last two bytes, three
    // quarters of the progressive file, and its first three bytes alone.
    for (const QByteArray& cut : {restarts.left(restarts.size() / 2), restarts.left(restarts.size() - 2),
                                  progressive.left(progressive.size() * 3 / 4), restarts.left(3)}) {
        SCOPED_TRACE(cut.size());
        for (const auto& result :
             {ImageDecoder::decodeFile(write(cut)), ImageDecoder::decodeData({cut.begin(), cut.end()})}) {
            EXPECT_FALSE(result);
            // The message is matched as a substring, so the refusal may carry more text around it.
            EXPECT_NE(result.error.find("The image file is truncated"), std::string::npos) << result.error;
        }
    }
}

// A thumbnail is the photo decoded at a reduced size and scaled smoothly to
// the tile: the picture of the full decode shrunk (its hard edges drawn a
// little differently by the reduced decode), with its orientation kept.
TEST_F(JpegDecodingTest, AThumbnailIsThePhotoShrunkWithItsOrientation) {
    const QImage photo = photoLike(301, 203, 0);
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, QByteArray>>{
             {"YCbCr", jpegWithOrientation(writeJpeg(photo, {.quality = 95}), 6)},
             {"grey", writeJpeg(photo, {.components = 1, .quality = 95})},
             {"CMYK", writeJpeg(photo, {.components = 4, .quality = 95})}}) {
        SCOPED_TRACE(name);
        const std::string path = write(bytes);
        // 48 is the tile size: the stored 301 × 203 pixels come out 48 high, and the width follows
        // the aspect ratio.
        const auto thumbnail = ImageDecoder::decodeThumbnailFile(path, 48);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        const auto& bitmap = *thumbnail.image->cgImage();
        EXPECT_EQ(bitmap.width(), 71u);  // 301 × 48 / 203, rounded
        EXPECT_EQ(bitmap.height(), 48u);
        EXPECT_EQ(thumbnail.image->imageOrientation(),
                  name == "YCbCr" ? Orientation::right : Orientation::up);
        const QImage shrunk = decodedByQt(bytes).scaled(71, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(shrunk.size(), QSize(71, 48));
        // A mean byte difference under 2 allows for the reduced decode drawing hard edges
        // differently.
        EXPECT_LT(meanDifference(bitmap, shrunk), 2.0);
    }
}

// At an eighth of its size a progressive file decodes without the AC scans
// of its finely sampled components (those become one pixel a block, its DC
// coefficient) to the pixels it gives with them, byte for byte.
TEST_F(JpegDecodingTest, AtAnEighthTheAcScansLeftOutChangeNoPixel) {
    const QImage photo = photoLike(331, 297, 40);
    struct Case {
        std::string name;
        QByteArray bytes;
        std::size_t scansLeftOut;
    };
    for (const Case& c : std::vector<Case>{
             {"4:2:0 (its chroma scans kept)", writeJpeg(photo, {.progressive = true}), 4},
             {"4:2:2",
              writeJpeg(photo, {.horizontalSampling = 2, .verticalSampling = 1, .progressive = true}), 8},
             {"4:4:4",
              writeJpeg(photo, {.horizontalSampling = 1, .verticalSampling = 1, .progressive = true}), 8},
             {"grey", writeJpeg(photo, {.components = 1, .progressive = true}), 4},
             {"CMYK", writeJpeg(photo, {.components = 4, .progressive = true}), 16},
             {"arithmetic-coded 4:2:0 of 99 scans",
              writeJpeg(photo, {.progressive = true, .scans = 99, .arithmetic = true}), 33},
             {"4:2:0 written by Qt", encode(photo, "jpeg", 90, 0, true), 4}}) {
        SCOPED_TRACE(c.name);
        // The span does not own the bytes; c keeps them alive for the whole iteration.
        ui::ByteWindow file(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.constData()),
                                      static_cast<std::size_t>(c.bytes.size())));
        ui::JpegLayout layout;
        // The survey fills layout, including the scans the file holds, which jpegScansUnused then
        // reads.
        ASSERT_EQ(ui::surveyJpeg(file, &layout).finding, ui::ImageFileSurvey::Finding::sound);
        // Progressive files set keepsAllCoefficients, unlike the sequential file at the end of
        // this test.
        EXPECT_TRUE(layout.keepsAllCoefficients);
        const auto unused = ui::jpegScansUnused(layout, 8);
        // In 4:2:0 the chroma components are sampled coarsely, so their scans stay and only 4 are
        // left out, against 8 for 4:2:2 and 4:4:4.
        EXPECT_EQ(unused.size(), c.scansLeftOut);
        EXPECT_TRUE(ui::jpegScansUnused(layout, 4).empty()) << "a larger decode uses them all";
        const auto all = ui::decodeJpeg(file, 331, 297, 8);
        // The same file is decoded at the same eighth, once reading every scan and once skipping
        // the listed ones.
        const auto partly = ui::decodeJpeg(file, 331, 297, 8, unused);
        ASSERT_TRUE(all.bitmap && partly.bitmap) << all.error << partly.error;
        // The full decode is turned into a QImage only so that largestDifference can compare it.
        EXPECT_EQ(largestDifference(*partly.bitmap, cg::toQImage(*all.bitmap)), 0);
    }
    // Default options write a sequential file, whose layout lists no AC scans to leave out.
    const QByteArray sequential = writeJpeg(photo, {});
    ui::ByteWindow file(std::span(reinterpret_cast<const std::uint8_t*>(sequential.constData()),
                                  static_cast<std::size_t>(sequential.size())));
    ui::JpegLayout layout;
    ui::surveyJpeg(file, &layout);
    EXPECT_FALSE(layout.keepsAllCoefficients) << "a baseline file is decoded a row of blocks at a time";
    EXPECT_TRUE(layout.acScans.empty());
}

// Photos are decoded on worker threads, several at once: each decode is
// the one a lone thread makes.
TEST_F(JpegDecodingTest, DecodesOnSeveralThreadsAtOnceGiveWhatOneThreadGives) {
    const QImage photo = photoLike(121, 87);
    const std::vector<QByteArray> files{writeJpeg(photo, {}), writeJpeg(photo, {.progressive = true}),
                                        writeJpeg(photo, {.components = 4}), writeJpeg(photo, {.arithmetic = true})};
    std::vector<QImage> expected;
    for (const QByteArray& bytes : files) expected.push_back(decodedByQt(bytes));
    // Four files, each decoded by eight threads, give 32 slots; thread i takes file i % 4 and
    // writes only its own slot, and the −1 start marks a slot that no thread filled.
    std::vector<int> differences(files.size() * 8, -1);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < differences.size(); ++i) {
        threads.emplace_back([&, i] {
            const QByteArray& bytes = files[i % files.size()];
            const auto result = ImageDecoder::decodeData({bytes.begin(), bytes.end()});
            // A refused decode counts as 256, the same failure value that largestDifference
            // returns for a size mismatch.
            differences[i] = result ? largestDifference(*result.image->cgImage(), expected[i % files.size()]) : 256;
        });
    }
    // Joining every thread before reading the slots makes their writes visible here.
    for (std::thread& thread : threads) thread.join();
    for (const int difference : differences) EXPECT_EQ(difference, 0);
}

// Kinds of JPEG libjpeg-turbo does not decode are named in the refusal,
// from a file and from memory, before any decoder sees them.
TEST_F(JpegDecodingTest, AKindOfJpegTheCodecCannotDecodeIsNamedInItsRefusal) {
    const QByteArray jpeg = encode(photoLike(61, 45), "jpeg", 90);
    // The cases edit bytes at fixed distances past this two-byte sequence; the assertion keeps a
    // not-found −1 from producing bad offsets.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    // Each case changes one byte, either right after the sequence or four bytes past it, and
    // expects the refusal that names the resulting kind.
    const std::vector<std::pair<QByteArray, std::string>> cases{
        {QByteArray(jpeg).replace(frame + 1, 1, "\xC3"),
         "The image's kind of JPEG is not supported: it is lossless."},
        {QByteArray(jpeg).replace(frame + 4, 1, "\x0C"),
         "The image's kind of JPEG is not supported: its samples have 12 bits, not 8."},
        {QByteArray(jpeg).replace(frame + 1, 1, "\xC5"),
         "The image's kind of JPEG is not supported: it is hierarchical."},
    };
    for (const auto& [bytes, refusal] : cases) {
        SCOPED_TRACE(refusal);
        for (const auto& result : {ImageDecoder::decodeFile(write(bytes)),
                                   ImageDecoder::decodeData({bytes.begin(), bytes.end()})}) {
            EXPECT_FALSE(result);
            // Here the whole message must match, unlike the truncation test's substring check.
            EXPECT_EQ(result.error, refusal);
        }
    }
}

}  // namespace
