// A thumbnail's decode works out from the file's survey what memory it will
// need and takes it from the budget before it allocates: never less than it
// then takes, nothing at all while that is not free, and a refusal when the
// budget could never give it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "JpegFixtures.h"
#include "PeakMemory.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageFiles/MemoryBudget.h"

namespace {

using ui::ImageDecoder;
using ui::MemoryBudget;
using namespace qmtest;

constexpr std::uint64_t megabyte = 1024 * 1024;

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's shadow memory and redzones add an eighth and more to
// what a decode touches.
constexpr double sanitizerShare = 1.25;
#else
constexpr double sanitizerShare = 1.0;
#endif

class ThumbnailMemoryTest : public ::testing::Test {
protected:
    // Large blocks come from the system and go back to it when freed, so
    // that the peak grows by what a decode takes rather than by what a
    // freed heap had not yet held (the allocator otherwise raises this
    // threshold to the size of the blocks it has freed).
    void SetUp() override { mallopt(M_MMAP_THRESHOLD, 256 * 1024); }

    std::string write(const std::string& name, const QByteArray& bytes) {
        const QString path = folder.filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }

    QTemporaryDir folder;
};

TEST_F(ThumbnailMemoryTest, ADecodeTakesNoMoreMemoryThanItAskedOfTheBudget) {
    const QImage photo = photoLike(1600, 1200, 40);
    const QImage deep = photo.convertToFormat(QImage::Format_RGBA64);
    std::vector<int> indices(1600 * 1200);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>((i / 7) % 4);
    struct Case {
        std::string name;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"progressive 4:4:4 JPEG",
         writeJpeg(photo, {.horizontalSampling = 1, .verticalSampling = 1, .progressive = true})},
        {"progressive 4:2:0 JPEG", writeJpeg(photo, {.progressive = true})},
        {"baseline JPEG", writeJpeg(photo, {})},
        {"16-bit PNG", encode(deep, "png")},
        {"GIF", gif(1600, 1200, indices, 1600, 1200)},
        {"lossless WebP", encode(photo.copy(0, 0, 800, 600), "webp", 100)},  // a quarter: slow to write
        {"16-bit TIFF", encode(deep, "tiff", 100, 1)},
        {"BMP", encode(photo, "bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const std::string path = write("photo", c.bytes);
        MemoryBudget budget(std::uint64_t{4} << 30);
        const PeakMemoryGrowth growth;
        const auto result = ImageDecoder::decodeThumbnailFile(path, 64, budget);
        ASSERT_TRUE(result) << result.error;
        const double asked = static_cast<double>(budget.mostTaken()) / megabyte;
        std::printf("%-24s asked %7.1f MB, took %5lld MB\n", c.name.c_str(), asked,
                    static_cast<long long>(growth.megabytes()));
        EXPECT_LE(static_cast<double>(growth.megabytes()), asked * sanitizerShare + 1);
        EXPECT_EQ(budget.taken(), 0u) << "given back once done";
    }
}

TEST_F(ThumbnailMemoryTest, AThumbnailWaitsWhileItsMemoryIsHeldAndIsRefusedWhenItNeverFits) {
    // About 6 MB as a 32-bit picture, with the reader's allowance about 10 MB:
    // a heavy request of this budget.
    QImage picture(1200, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const std::string path = write("photo.png", encode(picture, "png"));
    MemoryBudget budget(16 * megabyte);

    auto elsewhere = budget.tryTake(6 * megabyte);  // another heavy decode under way
    ASSERT_TRUE(elsewhere);
    {
        const PeakMemoryGrowth growth;
        const auto waiting = ImageDecoder::decodeThumbnailFile(path, 64, budget);
        EXPECT_FALSE(waiting);
        EXPECT_TRUE(waiting.waitsForMemory());
        EXPECT_FALSE(waiting.error.empty());
        EXPECT_LT(growth.megabytes(), 3) << "nothing is decoded while it waits";
    }
    elsewhere.reset();
    const auto made = ImageDecoder::decodeThumbnailFile(path, 64, budget);
    ASSERT_TRUE(made) << made.error;
    EXPECT_EQ(made.image->cgImage()->width(), 64u);

    // More than three quarters of the budget: never, and said so.
    QImage larger(2000, 2000, QImage::Format_RGB32);
    larger.fill(Qt::darkCyan);
    const auto refused =
        ImageDecoder::decodeThumbnailFile(write("larger.png", encode(larger, "png")), 64, budget);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.waitsForMemory());
    EXPECT_EQ(refused.error,
              "The image is too large to make its thumbnail: that takes 21 MB of memory (at most 13 MB).");
}

}  // namespace
