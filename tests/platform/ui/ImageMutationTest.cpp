// The decoder against a few hundred damaged copies of small files of every
// format it accepts (a few thousand with QM_IMAGE_MUTANTS=5000, by hand, in
// the sanitizer build). Each copy must be decoded or refused with a message,
// without a crash or a sanitizer report, and the same way twice (and from a
// file as from memory): a pixel that came from leftover memory would differ
// between two decodes with the heap scribbled on in between.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "ImageMutator.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace {

using namespace qmtest;

struct Seed {
    std::string name;
    QByteArray bytes;
};

std::vector<Seed> seeds() {
    const QImage photo = quadrants().scaled(16, 8);
    QImage withText = photo.convertToFormat(QImage::Format_ARGB32);
    withText.setText("Comment", "a small PNG with a text chunk");
    QImage palette = photo.convertToFormat(QImage::Format_Indexed8);
    std::vector<int> indices(64);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i % 4);
    return {
        {"baseline JPEG", encode(photo, "jpeg", 75)},
        {"progressive JPEG", encode(photo, "jpeg", 75, 0, true)},
        {"JPEG with EXIF", jpegWithOrientation(encode(photo, "jpeg", 50), 6)},
        {"PNG with text", encode(withText, "png")},
        {"palette PNG with eXIf",
         pngWithChunkAfterHeader(encode(palette, "png"), pngChunk("eXIf", exifWithOrientation(3)))},
        {"GIF", gif(8, 8, indices, 8, 8)},
        {"BMP", encode(photo, "bmp")},
        {"palette BMP", encode(palette, "bmp")},
        {"run-length BMP",
         runLengthBmp(4, 4,
                      QByteArray("\x02\x01\x00\x02\x01\x01\x00\x00\x03\x00\x00\x01\x01\x00\x00\x01", 16))},
        {"lossy WebP", encode(photo, "webp", 80)},
        {"lossless WebP", encode(photo, "webp", 100)},
        {"LZW TIFF", encode(photo, "tiff", 100, 1)},
        {"uncompressed TIFF", rgbTiff(2, 2, QByteArray("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12))},
    };
}

int mutantCount() {
    const char* value = std::getenv("QM_IMAGE_MUTANTS");
    return value ? std::max(1, std::atoi(value)) : 300;
}

// Fills and frees blocks of the sizes decoding uses, so that memory a
// decoder fails to write holds something else the next time round.
void scribbleOnTheHeap(std::size_t imageBytes) {
    std::vector<std::vector<std::uint8_t>> blocks;
    for (std::size_t size :
         {imageBytes, imageBytes / 2 + 1, imageBytes * 2 + 64, std::size_t{4096}, std::size_t{65536}})
        blocks.emplace_back(size, static_cast<std::uint8_t>(0xA5 + blocks.size()));
}

std::vector<std::uint8_t> pixelsOf(const ui::ImageDecodeResult& result) {
    if (!result) return {};
    const auto& bitmap = *result.image->cgImage();
    std::vector<std::uint8_t> pixels;
    for (std::size_t y = 0; y < bitmap.height(); ++y)
        pixels.insert(pixels.end(), bitmap.row(y), bitmap.row(y) + bitmap.width() * 4);
    return pixels;
}

// The refusal's kind: its message up to the first colon or full stop.
std::string kindOf(const std::string& error) {
    return error.substr(0, error.find_first_of(":."));
}

// Decoders warn on every damaged file; a few thousand warnings hide the report.
class QuietQtMessages {
public:
    QuietQtMessages()
        : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietQtMessages() { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_;
};

TEST(ImageMutationTest, EveryMutantIsDecodedOrRefusedAndTheSameWayTwice) {
    const QTemporaryDir folder;
    const auto write = [&](const QByteArray& bytes) {
        const QString path = folder.filePath("mutant");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path.toStdString();
    };
    const std::vector<Seed> originals = seeds();
    for (const Seed& seed : originals) {
        ASSERT_TRUE(ui::ImageDecoder::decodeData({seed.bytes.begin(), seed.bytes.end()})) << seed.name;
    }
    const QuietQtMessages quiet;
    const int count = mutantCount();
    std::map<std::string, int> outcomes;
    double slowestMilliseconds = 0;
    for (int i = 0; i < count; ++i) {
        const Seed& seed = originals[static_cast<std::size_t>(i) % originals.size()];
        SCOPED_TRACE(seed.name + ", mutant " + std::to_string(i));
        const QByteArray mutant =
            ImageMutator(0x5EED0000u + static_cast<std::uint64_t>(i)).mutate(seed.bytes);
        const std::vector<std::uint8_t> data(mutant.begin(), mutant.end());

        const auto start = std::chrono::steady_clock::now();
        const auto first = ui::ImageDecoder::decodeData(data);
        slowestMilliseconds = std::max(
            slowestMilliseconds,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        const std::vector<std::uint8_t> firstPixels = pixelsOf(first);
        scribbleOnTheHeap(firstPixels.size());
        const auto second = ui::ImageDecoder::decodeData(data);

        ASSERT_EQ(static_cast<bool>(first), static_cast<bool>(second));
        EXPECT_EQ(first.error, second.error);
        if (first) {
            EXPECT_TRUE(firstPixels == pixelsOf(second)) << "the pixels differ between two decodes";
            ++outcomes["decoded"];
        } else {
            EXPECT_FALSE(first.error.empty());
            ++outcomes[kindOf(first.error)];
        }

        // Read from a file a piece at a time, it is the same; as a thumbnail
        // (at an eighth of its size, a progressive JPEG's AC scans passed
        // over) it is made or refused with a message.
        const std::string path = write(mutant);
        const auto fromFile = ui::ImageDecoder::decodeFile(path);
        EXPECT_EQ(fromFile.error, first.error);
        EXPECT_TRUE(pixelsOf(fromFile) == firstPixels) << "the pixels differ between the file and memory";
        const auto thumbnail = ui::ImageDecoder::decodeThumbnailFile(path, 1);
        EXPECT_TRUE(thumbnail || !thumbnail.error.empty());
    }
    std::printf("%d mutants of %zu seeds; slowest decode %.1f ms\n", count, originals.size(),
                slowestMilliseconds);
    for (const auto& [outcome, times] : outcomes) std::printf("  %6d  %s\n", times, outcome.c_str());
}

}  // namespace
