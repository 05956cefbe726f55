/*
 * Tests how photos are listed and decoded under a temporary Pictures folder. PhotoListing::walk
 * visits a folder and hands what it finds, in batches, to a callback that the fixture feeds into a
 * PhotoLibrary. The tests then check the library's order, pick (decode) photos and mark them
 * unreadable. Files are written with ages, a smaller age being newer, so the newest-first order is
 * known in advance. Other cases bound the walk's depth, memory and stopping by counting this
 * process's open folders, and check EXIF orientations, thumbnail sizes, and a front camera served
 * from a named file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Photos/Camera.h"
#include "platform/ui/Photos/PhotoLibrary.h"
#include "platform/ui/Photos/PhotoListing.h"

namespace {

namespace fs = std::filesystem;
using Orientation = ui::Image::Orientation;
using namespace qmtest;

// The orientation each EXIF value (1…8) stands for.
constexpr Orientation exifOrientations[] = {Orientation::up,           Orientation::upMirrored,
                                            Orientation::down,         Orientation::downMirrored,
                                            Orientation::leftMirrored, Orientation::right,
                                            Orientation::rightMirrored, Orientation::left};

// How many of this process's open files are `folder` or lie below it.
std::size_t openFoldersBelow(const std::string& path) {
    // canonical resolves symlinks, matching the resolved targets that /proc/self/fd shows. It
    // throws if the folder is missing.
    const std::string folder = fs::canonical(path).string();
    std::size_t open = 0;
    // Each entry is a link to a file this process has open. A link that cannot be read, such as
    // one for a descriptor that has closed since, is skipped through the error code.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        // The trailing slash keeps a sibling folder from counting: with folder "/tmp/p",
        // "/tmp/pics" does not match.
        if (!error && (target == folder || target.starts_with(folder + "/"))) ++open;
    }
    return open;
}

class PhotoLibraryTest : public ::testing::Test {
protected:
    std::string write(const std::string& relative, const QByteArray& bytes, int age = 0) {
        return pictures.write(relative, bytes, age);
    }

    // The library of what a walk of `folder` finds, in batches as it hands them over.
    static ui::PhotoLibrary walked(const std::string& folder, const ui::PhotoListing::Limits& limits = {}) {
        // stop is never set, so the walk runs to its end, and each batch is moved into the library
        // in the order it is handed over.
        ui::PhotoLibrary library(folder);
        const std::atomic<bool> stop{false};
        ui::PhotoListing::walk(folder, limits, [&](ui::PhotoListing::Batch batch) { library.add(std::move(batch)); },
                               stop);
        return library;
    }
    ui::PhotoLibrary walked() const { return walked(pictures.path()); }

    std::vector<std::string> listed(const ui::PhotoLibrary& library) const {
        std::vector<std::string> names;
        // Paths relative to the Pictures folder keep the expected lists short.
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
    // This link points back up to the Pictures folder. The list below has each photo once, so the
    // walk does not loop through it.
    fs::create_directory_symlink("..", fs::path(pictures.path()) / "trips/loop");

    // The ages 0, 100, 200 and 300 give this order. The hidden file, the files in hidden folders
    // and the text file are left out, and the upper-case JPEG extension is kept.
    const std::vector<std::string> newestFirst{"trips/newest.webp", "Quillmoren/saved.png", "trips/2025/beach.JPEG",
                                               "old.jpg"};
    const ui::PhotoLibrary library = walked();
    EXPECT_EQ(library.folder(), pictures.path());
    EXPECT_EQ(listed(library), newestFirst);
    for (const auto& photo : library.photos()) EXPECT_FALSE(photo.unreadable);
    // Handed over one photo at a time, they take the same order, and each
    // keeps its id wherever the later ones land.
    const ui::PhotoLibrary inOnes = walked(pictures.path(), {.batchPhotos = 1});
    EXPECT_EQ(listed(inOnes), newestFirst);
    for (std::size_t index = 0; index < inOnes.photos().size(); ++index)
        EXPECT_EQ(inOnes.indexOf(inOnes.photos()[index].id), index);

    // A folder that does not exist gives an empty library rather than an error.
    EXPECT_TRUE(walked(pictures.path() + "/missing").photos().empty());
}

TEST_F(PhotoLibraryTest, TheWalkIsBoundedInDepthAndMemoryAndStopsWhenTold) {
    const QByteArray png = encode(quadrants(), "png");
    // A photo at each of 40 nested folders: those below the depth bound are
    // never reached, and no more than the bound's folders are open at once.
    std::string nested;
    // Photo p{depth} sits below depth nested folders, with age depth, so a shallower photo is
    // newer.
    for (int depth = 0; depth < 40; ++depth) {
        write(nested + "p" + std::to_string(depth) + ".png", png, depth);
        nested += "d/";
    }
    // Photos at depths 0 to maxDepth are reached, which is maxDepth + 1 photos.
    const std::size_t bound = ui::PhotoListing::Limits{}.maxDepth + 1;
    // Counted as each photo is handed over, in the thick of the walk.
    std::size_t mostOpen = 0;
    ui::PhotoLibrary deep(pictures.path());
    ui::PhotoListing::walk(pictures.path(), {.batchPhotos = 1}, [&](ui::PhotoListing::Batch batch) {
        // The count is taken inside the callback, while the walk still has its folders open.
        mostOpen = std::max(mostOpen, openFoldersBelow(pictures.path()));
        deep.add(std::move(batch));
    }, std::atomic<bool>{false});
    ASSERT_EQ(deep.photos().size(), bound);
    // The last photo listed is the oldest, and so the deepest one found. For it to be p16 with
    // bound photos found, maxDepth must be 16.
    EXPECT_EQ(listed(deep).back(), "d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/p16.png");
    EXPECT_EQ(mostOpen, bound) << "the deepest photo is found with a folder open at each depth, and no more";
    EXPECT_EQ(openFoldersBelow(pictures.path()), 0u) << "the walk closes every folder it opened";

    // The walk stops once what it found takes the memory it may.
    for (int i = 0; i < 50; ++i) write("many/m" + std::to_string(i) + ".jpg", png, 100 + i);
    // This is room for about ten photos whose paths take up to 128 bytes, counted the same way as
    // the sum below.
    const std::size_t maxBytes = 10 * (sizeof(ui::PhotoLibrary::Photo) + 128);
    const ui::PhotoLibrary bounded = walked(pictures.path() + "/many", {.maxBytes = maxBytes});
    EXPECT_GT(bounded.photos().size(), 0u);
    EXPECT_LT(bounded.photos().size(), 50u);
    std::size_t bytes = 0;
    for (const auto& photo : bounded.photos()) bytes += sizeof photo + photo.path.size();
    EXPECT_LE(bytes, maxBytes);

    // Told to stop, it stops.
    const std::atomic<bool> stop{true};
    std::size_t handedOver = 0;
    ui::PhotoListing::walk(pictures.path(), {}, [&](ui::PhotoListing::Batch batch) { handedOver += batch.size(); },
                           stop);
    EXPECT_EQ(handedOver, 0u);
}

TEST_F(PhotoLibraryTest, KeepsEachExifOrientationAndGivesTheUprightSize) {
    const QImage stored = quadrants();  // 32 × 16, red at the top left
    const QByteArray jpeg = encode(stored, "jpeg");
    // The age equals the EXIF value, so photo1 is newest and index i holds EXIF value i + 1.
    for (int exif = 1; exif <= 8; ++exif) write("photo" + std::to_string(exif) + ".jpg", jpegWithOrientation(jpeg, exif), exif);
    ui::PhotoLibrary library = walked();
    ASSERT_EQ(library.photos().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const int exif = static_cast<int>(i) + 1;  // the newest is photo1
        SCOPED_TRACE(exif);
        // EXIF values 5 to 8 turn the photo a quarter, swapping its width and height for display.
        const bool turned = exif >= 5;
        const auto picked = library.pick(i);
        ASSERT_TRUE(picked) << picked.error;
        EXPECT_EQ(picked.image->imageOrientation(), exifOrientations[i]);
        EXPECT_EQ(picked.image->scale(), 1.0);
        EXPECT_EQ(picked.image->size(), turned ? cg::Size(16, 32) : cg::Size(32, 16));
        // The bitmap stays as stored, 32 wide. Only the orientation turns it.
        ASSERT_EQ(picked.image->cgImage()->width(), 32u);
        // The pixels as stored: red at the top left.
        const std::uint8_t* topLeft = picked.image->cgImage()->row(2) + 2 * 4;
        EXPECT_GT(topLeft[2], 200);
        EXPECT_LT(topLeft[1], 60);

        // Asking for side 8 brings the stored 32 × 16 to 16 × 8: the shorter side becomes 8.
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
    // The shorter side is brought to side. For example, 400 × 100 at side 50 gives 200 × 50. At
    // 1000 × 10 and side 20, the longer side stops at 4 × 20 = 80, so the shorter becomes 10 × 80
    // / 1000 = 0.8, kept as 1.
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
        // Qt::darkCyan has green 128 and red 0, so byte 1 must stay near 128 and byte 2 near 0.
        EXPECT_NEAR(pixel[1], 128, 4);
        EXPECT_NEAR(pixel[2], 0, 4);
    }
}

TEST_F(PhotoLibraryTest, MarksAFileThatDoesNotDecodeUnreadable) {
    const QByteArray jpeg = encode(quadrants(), "jpeg");
    write("good.jpg", jpeg, 0);
    // Only the first half of the bytes is written, so decoding cannot finish.
    write("truncated.jpg", jpeg.left(jpeg.size() / 2), 1);
    write("text.png", "hello", 2);
    // A PNG whose header claims 9000 × 9000 over a tiny body. It is still listed and fails only
    // when it is decoded.
    write("huge.png", pngClaiming(9000, 9000, QByteArray("\x78\x9c\x63\x00\x00", 5)), 3);
    ui::PhotoLibrary library = walked();
    // The four are listed by age alone, whether or not they decode.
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
    // An index past the end makes pick fail, and markUnreadable must return without harm.
    EXPECT_FALSE(library.pick(4)) << "past the list";
    library.markUnreadable(4);
}

TEST_F(PhotoLibraryTest, TheFrontCameraIsTheNamedFileDecodedAsAPick) {
    using Device = ui::Camera::Device;
    // With no front camera file set, there is no device and capture fails.
    EXPECT_FALSE(ui::Camera::isDeviceAvailable(Device::front));
    EXPECT_FALSE(ui::Camera::capture(Device::front));

    pictures.setFrontCamera(pictures.path() + "/missing.jpg");
    EXPECT_FALSE(ui::Camera::isDeviceAvailable(Device::front));

    // EXIF 6 stands for Orientation::right, so the stored 32 × 16 shows as 16 × 32.
    const std::string shot = write("camera/shot.jpg", jpegWithOrientation(encode(quadrants(), "jpeg"), 6));
    pictures.setFrontCamera(shot);
    EXPECT_TRUE(ui::Camera::isDeviceAvailable(Device::front));
    // Only the front device is served from a file. The rear one is never available.
    EXPECT_FALSE(ui::Camera::isDeviceAvailable(Device::rear));
    const auto captured = ui::Camera::capture(Device::front);
    ASSERT_TRUE(captured) << captured.error;
    EXPECT_EQ(captured.image->imageOrientation(), Orientation::right);
    EXPECT_EQ(captured.image->size(), cg::Size(16, 32));
    EXPECT_FALSE(ui::Camera::capture(Device::rear));
}

}  // namespace
