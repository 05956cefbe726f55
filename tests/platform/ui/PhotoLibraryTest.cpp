#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Photos/Camera.h"
#include "platform/ui/Photos/PhotoLibrary.h"

namespace {

namespace fs = std::filesystem;
using Orientation = ui::Image::Orientation;
using namespace qmtest;

// The orientation each EXIF value (1…8) stands for.
constexpr Orientation exifOrientations[] = {Orientation::up,           Orientation::upMirrored,
                                            Orientation::down,         Orientation::downMirrored,
                                            Orientation::leftMirrored, Orientation::right,
                                            Orientation::rightMirrored, Orientation::left};

class PhotoLibraryTest : public ::testing::Test {
protected:
    std::string write(const std::string& relative, const QByteArray& bytes, int age = 0) {
        return pictures.write(relative, bytes, age);
    }

    std::vector<std::string> listed(const ui::PhotoLibrary& library) const {
        std::vector<std::string> names;
        for (const auto& photo : library.photos())
            names.push_back(fs::relative(photo.path, pictures.path()).string());
        return names;
    }

    qmtest::TemporaryPictures pictures;
};

TEST_F(PhotoLibraryTest, ListsThePhotosOfEveryFolderNewestFirstLeavingHiddenOnesOut) {
    const QByteArray png = encode(quadrants(), "png");
    write("old.jpg", png, 300);
    write("Quillmoren/saved.png", png, 100);
    write("trips/2025/beach.JPEG", png, 200);
    write("trips/newest.webp", png, 0);
    write(".hidden.png", png, 0);
    write(".thumbnails/cached.png", png, 0);
    write("trips/.edits/draft.png", png, 0);
    write("notes.txt", "not a photo", 0);
    fs::create_directory_symlink("..", fs::path(pictures.path()) / "trips/loop");

    ui::PhotoLibrary library;
    EXPECT_EQ(library.folder(), pictures.path());
    EXPECT_EQ(listed(library), (std::vector<std::string>{"trips/newest.webp", "Quillmoren/saved.png",
                                                         "trips/2025/beach.JPEG", "old.jpg"}));
    for (const auto& photo : library.photos()) EXPECT_FALSE(photo.unreadable);

    EXPECT_TRUE(ui::PhotoLibrary(pictures.path() + "/missing").photos().empty());
}

TEST_F(PhotoLibraryTest, KeepsEachExifOrientationAndGivesTheUprightSize) {
    const QImage stored = quadrants();  // 32 × 16, red at the top left
    const QByteArray jpeg = encode(stored, "jpeg");
    for (int exif = 1; exif <= 8; ++exif) write("photo" + std::to_string(exif) + ".jpg", jpegWithOrientation(jpeg, exif), exif);
    ui::PhotoLibrary library;
    ASSERT_EQ(library.photos().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const int exif = static_cast<int>(i) + 1;  // the newest is photo1
        SCOPED_TRACE(exif);
        const bool turned = exif >= 5;
        const auto picked = library.pick(i);
        ASSERT_TRUE(picked) << picked.error;
        EXPECT_EQ(picked.image->imageOrientation(), exifOrientations[i]);
        EXPECT_EQ(picked.image->scale(), 1.0);
        EXPECT_EQ(picked.image->size(), turned ? cg::Size(16, 32) : cg::Size(32, 16));
        ASSERT_EQ(picked.image->cgImage()->width(), 32u);
        // The pixels as stored: red at the top left.
        const std::uint8_t* topLeft = picked.image->cgImage()->row(2) + 2 * 4;
        EXPECT_GT(topLeft[2], 200);
        EXPECT_LT(topLeft[1], 60);

        const auto thumbnail = ui::ImageDecoder::decodeThumbnailFile(library.photos()[i].path, 8);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_EQ(thumbnail.image->imageOrientation(), exifOrientations[i]);
        EXPECT_EQ(thumbnail.image->cgImage()->width(), 16u);
        EXPECT_EQ(thumbnail.image->cgImage()->height(), 8u);
        EXPECT_EQ(thumbnail.image->size(), turned ? cg::Size(8, 16) : cg::Size(16, 8));
    }
}

TEST_F(PhotoLibraryTest, ReadsThumbnailsAtTheTilesSize) {
    struct Case {
        const char* format;
        QSize stored;
        std::uint32_t side;
        QSize expected;
    };
    for (const Case& c : {
             Case{"jpeg", {1600, 1200}, 120, {160, 120}},  // decoded at a smaller size
             Case{"jpeg", {1200, 1600}, 120, {120, 160}},
             Case{"png", {400, 100}, 50, {200, 50}},
             Case{"png", {1000, 10}, 20, {80, 1}},         // the longer side at most four tiles
             Case{"bmp", {10, 12}, 100, {10, 12}},         // never enlarged
         }) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.stored.width() << "x" << c.stored.height());
        QImage image(c.stored, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const std::string path = write(std::string("photo.") + c.format, encode(image, c.format));
        const auto thumbnail = ui::ImageDecoder::decodeThumbnailFile(path, c.side);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_EQ(thumbnail.image->cgImage()->width(), static_cast<std::size_t>(c.expected.width()));
        EXPECT_EQ(thumbnail.image->cgImage()->height(), static_cast<std::size_t>(c.expected.height()));
        // The colour survives the scaling.
        const std::uint8_t* pixel = thumbnail.image->cgImage()->row(0);
        EXPECT_NEAR(pixel[1], 128, 4);
        EXPECT_NEAR(pixel[2], 0, 4);
    }
}

TEST_F(PhotoLibraryTest, MarksAFileThatDoesNotDecodeUnreadable) {
    const QByteArray jpeg = encode(quadrants(), "jpeg");
    write("good.jpg", jpeg, 0);
    write("truncated.jpg", jpeg.left(jpeg.size() / 2), 1);
    write("text.png", "hello", 2);
    write("huge.png", pngClaiming(9000, 9000, QByteArray("\x78\x9c\x63\x00\x00", 5)), 3);
    ui::PhotoLibrary library;
    ASSERT_EQ(listed(library), (std::vector<std::string>{"good.jpg", "truncated.jpg", "text.png", "huge.png"}));
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(library.photos()[i].path);
        EXPECT_FALSE(library.pick(i));
        EXPECT_TRUE(library.photos()[i].unreadable);
    }
    // Marked when its thumbnail failed, a photo that reads loses its mark.
    library.markUnreadable(0);
    EXPECT_TRUE(library.photos()[0].unreadable);
    EXPECT_TRUE(library.pick(0));
    EXPECT_FALSE(library.photos()[0].unreadable);
    EXPECT_FALSE(library.pick(4)) << "past the list";
    library.markUnreadable(4);
}

TEST_F(PhotoLibraryTest, TheFrontCameraIsTheNamedFileDecodedAsAPick) {
    using Device = ui::Camera::Device;
    EXPECT_FALSE(ui::Camera::isDeviceAvailable(Device::front));
    EXPECT_FALSE(ui::Camera::capture(Device::front));

    pictures.setFrontCamera(pictures.path() + "/missing.jpg");
    EXPECT_FALSE(ui::Camera::isDeviceAvailable(Device::front));

    const std::string shot = write("camera/shot.jpg", jpegWithOrientation(encode(quadrants(), "jpeg"), 6));
    pictures.setFrontCamera(shot);
    EXPECT_TRUE(ui::Camera::isDeviceAvailable(Device::front));
    EXPECT_FALSE(ui::Camera::isDeviceAvailable(Device::rear));
    const auto captured = ui::Camera::capture(Device::front);
    ASSERT_TRUE(captured) << captured.error;
    EXPECT_EQ(captured.image->imageOrientation(), Orientation::right);
    EXPECT_EQ(captured.image->size(), cg::Size(16, 32));
    EXPECT_FALSE(ui::Camera::capture(Device::rear));
}

}  // namespace
