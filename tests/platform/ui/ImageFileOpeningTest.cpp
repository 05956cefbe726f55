// What the decoder does with a path before it decodes: what is not a regular
// file is refused without blocking, and a file too large for any image is
// refused before it is read.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "ImageFixtures.h"
#include "PeakMemory.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace {

using ui::ImageDecoder;
using namespace qmtest;

// Bytes the calling thread has read through system calls so far.
std::uint64_t bytesReadByThisThread() {
    std::ifstream io("/proc/thread-self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return 0;
}

// What a decode gave, and the bytes its thread read meanwhile (reading them
// costs some hundred bytes more).
struct Decoded {
    ui::ImageDecodeResult result;
    std::uint64_t bytesRead = 0;
};

// The decode of `path` on a thread of its own. It is judged by what it read
// and took, not by the clock; the wait only keeps a decode that blocks for
// good from hanging the test: it fails it (its thread is left behind, and
// the process ends with the run).
Decoded decodeOnItsOwnThread(const std::string& path, bool thumbnail) {
    auto done = std::make_shared<std::promise<Decoded>>();
    auto decoded = done->get_future();
    std::thread([done, path, thumbnail] {
        const std::uint64_t before = bytesReadByThisThread();
        auto result = thumbnail ? ImageDecoder::decodeThumbnailFile(path, 64) : ImageDecoder::decodeFile(path);
        done->set_value({std::move(result), bytesReadByThisThread() - before});
    }).detach();
    if (decoded.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        ADD_FAILURE() << "decoding " << path << " never ended";
        return {{nullptr, "never ended"}, 0};
    }
    return decoded.get();
}

// A file of `size` bytes that holds only `header` (the rest a hole: it
// takes no disk).
std::string sparseFile(const QTemporaryDir& folder, const char* name, const QByteArray& header, std::uint64_t size) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header);
    EXPECT_TRUE(file.resize(static_cast<qint64>(size)));
    return path.toStdString();
}

TEST(ImageFileOpeningTest, WhatIsNotARegularFileIsRefusedAtOnceAndABigFileBeforeItIsRead) {
    QTemporaryDir folder;
    const std::string pipe = folder.filePath("pipe.jpg").toStdString();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string socketPath = folder.filePath("socket.png").toStdString();
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QByteArray png = encode(quadrants(), "png");
    const QByteArray jpeg = encode(quadrants(), "jpeg");

    // What is not a regular file is refused before anything of it is read;
    // a big file after a look at its first bytes at most.
    constexpr std::uint64_t nothing = 4096, aLook = 1 << 20;
    struct Case {
        std::string name, path, refusal;
        std::uint64_t maxBytesRead;
    };
    const std::vector<Case> cases{
        {"a named pipe with no writer", pipe, "The file cannot be opened: it is not a regular file", nothing},
        {"a socket", socketPath, "The file cannot be opened: it is not a regular file", nothing},
        {"a device that never ends", "/dev/zero", "The file cannot be opened: it is not a regular file", nothing},
        {"a folder", folder.path().toStdString(), "The file cannot be opened: it is a folder.", nothing},
        {"400 MB that are not an image", sparseFile(folder, "big.jpg", "not a picture", 400'000'000),
         "The file is not an image.", aLook},
        {"3 GB behind a PNG header", sparseFile(folder, "huge.png", png.left(33), 3'000'000'000),
         "The image file is too large: 3000000000 bytes (at most 1073741824 bytes).", aLook},
        {"3 GB behind a JPEG header", sparseFile(folder, "huge.jpg", jpeg.left(200), 3'000'000'000),
         "The image file is too large: 3000000000 bytes", aLook},
    };
    for (const Case& c : cases) {
        for (const bool thumbnail : {false, true}) {
            SCOPED_TRACE(c.name + (thumbnail ? " (thumbnail)" : ""));
            const PeakMemoryGrowth growth;
            const auto [result, bytesRead] = decodeOnItsOwnThread(c.path, thumbnail);
            EXPECT_FALSE(result);
            EXPECT_NE(result.error.find(c.refusal), std::string::npos) << result.error;
            EXPECT_LT(bytesRead, c.maxBytesRead) << "bytes read on the way to the refusal";
            EXPECT_LT(growth.megabytes(), 8) << "megabytes taken on the way to the refusal";
        }
    }
    close(socketFd);
}

// A file of the largest size taken still opens: the limit refuses only what
// no image could need.
TEST(ImageFileOpeningTest, AFileOfTheLargestSizeTakenStillOpens) {
    QTemporaryDir folder;
    // A whole JPEG, then zeros after its end marker, which decoders pass over.
    const QByteArray jpeg = encode(quadrants(), "jpeg");
    const auto result =
        decodeOnItsOwnThread(sparseFile(folder, "padded.jpg", jpeg, ImageDecoder::maxFileBytes), false).result;
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.image->cgImage()->width(), 32u);
}

// A file just under the size limit that is a header and then a hole (it
// takes no disk) is judged by its structure, read a piece at a time, never
// whole: where the header leads into the hole the file is refused at once;
// where it honestly describes pixels that the hole fills with zeros, the
// picture decodes at about the cost of its pixels.
TEST(ImageFileOpeningTest, ALargeFileIsJudgedByItsStructureWithoutBeingReadWhole) {
    QTemporaryDir folder;
    constexpr std::uint64_t size = ImageDecoder::maxFileBytes - 1;
    const std::map<std::string, std::string> refusals{
        {"PNG", "The image file is damaged: a chunk has an invalid type."},
        {"GIF", "The image file is damaged: it holds a block of an unknown kind."},
        {"TIFF", "The image file is damaged: its first directory cannot be read."},
        {"WebP", "The image file is damaged: its image data (1073741802 bytes) is more than 32 × 16 pixels"},
    };
    for (const auto& [format, header] : headersIntoAHole(size)) {
        for (const bool thumbnail : {false, true}) {
            SCOPED_TRACE(format + (thumbnail ? " (thumbnail)" : ""));
            const std::string path = sparseFile(folder, "big", header, size);
            const PeakMemoryGrowth growth;
            const auto [result, bytesRead] = decodeOnItsOwnThread(path, thumbnail);
            EXPECT_FALSE(result);
            EXPECT_NE(result.error.find(refusals.at(format)), std::string::npos) << result.error;
            EXPECT_LT(bytesRead, 1u << 20) << "bytes read on the way to the refusal";
            EXPECT_LT(growth.megabytes(), 50) << "megabytes taken on the way to the refusal";
        }
    }

    // A PNG header claiming 10000 × 10000 pixels whose image data is the
    // hole: enough bytes for them, but not a compressed stream.
    const QByteArray claiming = pngClaiming(10000, 10000, {}).left(33) + bigEndian(size - 57) + "IDAT";
    const std::string zeros = sparseFile(folder, "zeros.png", claiming, size - 12);
    {
        QFile file(QString::fromStdString(zeros));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(pngChunk("IEND", {}));
    }
    for (const bool thumbnail : {false, true}) {
        SCOPED_TRACE(thumbnail ? "PNG of zeros (thumbnail)" : "PNG of zeros");
        const PeakMemoryGrowth growth;
        const auto [result, bytesRead] = decodeOnItsOwnThread(zeros, thumbnail);
        EXPECT_EQ(result.error, "The image file is damaged: its image data does not start a zlib stream.");
        EXPECT_LT(bytesRead, 1u << 20) << "bytes read on the way to the refusal";
        EXPECT_LT(growth.megabytes(), 50) << "megabytes taken on the way to the refusal";
    }

    // An uncompressed BMP of 8000 × 8000 whose rows the hole holds.
    const std::string path = sparseFile(folder, "black.bmp", bmpHeader(8000, 8000), size);
    constexpr std::int64_t pixelMegabytes = 8000 * 8000 * 4 / (1024 * 1024);
    for (const bool thumbnail : {false, true}) {
        SCOPED_TRACE(thumbnail ? "thumbnail" : "whole");
        const PeakMemoryGrowth growth;
        const auto [result, bytesRead] = decodeOnItsOwnThread(path, thumbnail);
        ASSERT_TRUE(result) << result.error;
        const auto& bitmap = *result.image->cgImage();
        EXPECT_EQ(bitmap.width(), thumbnail ? 64u : 8000u);
        EXPECT_EQ(std::vector<int>(bitmap.row(0), bitmap.row(0) + 4), (std::vector<int>{0, 0, 0, 255}));
        EXPECT_LT(bytesRead >> 20, pixelMegabytes + 1) << "megabytes read: the rows, once";
        EXPECT_LT(growth.megabytes(), pixelMegabytes + 50) << "megabytes taken by the decode";
    }
}

}  // namespace
