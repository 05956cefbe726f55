/*
 * Tests how PhotoAlbum saves images into an album folder inside a temporary Pictures folder. Each
 * write runs in the background and posts its completion to the main queue, so a test either drains
 * the writes and then runs the harness until idle, or calls TemporaryPictures::finishWrites, after
 * which the completions have run. Helpers build a picture of varied pixels, predict the album's
 * timestamped file names from the harness's fixed start time, list a folder's entries recursively,
 * and record each completion. The cases cover naming, failures that leave no files, space and
 * folder checks made before the photo is read, errno mapping, the PNG's orientation and alpha, and
 * weakly held completion targets.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/cg/TiledPixels.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/ImageFiles/NewFileWriter.h"
#include "platform/ui/ImageFiles/PngEncoder.h"
#include "platform/ui/Photos/PhotoAlbum.h"
#include "platform/ui/Photos/PhotoSettings.h"

namespace {

namespace fs = std::filesystem;
using Orientation = ui::Image::Orientation;
using qmtest::TemporaryPictures;

// A w × h picture whose every pixel differs; opaque unless `alpha` says.
std::shared_ptr<ui::Image> numbered(int w, int h, Orientation orientation = Orientation::up, int alpha = 255) {
    // Format_ARGB32 keeps straight (not premultiplied) channels, so setPixel stores them as given.
    // For example, pixel (3, 2) gets red 21, green 22 and blue 5.
    QImage pixels(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.setPixel(x, y, qRgba(x * 7 % 256, y * 11 % 256, (x + y) % 256, alpha));
    return ui::Image::make(cg::imageFromQImage(pixels), 1, orientation);
}

// The album's file names for writes at the harness's start time.
std::string nameAt(int n) {
    // Qt formats the stamp in local time to the second. With the harness clock fixed, every write
    // in a test shares this stamp, so the names differ only by their counter.
    const QString stamp = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(qmtest::Harness::startTime))
                              .toString("yyyy-MM-dd_HH-mm-ss");
    // The first write takes the bare stamp and later ones add a counter: nameAt(1) ends "….png"
    // and nameAt(3) ends "…-3.png".
    return "Quillmoren-" + stamp.toStdString() + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
}

// Every entry of a folder and the folders below it, hidden ones included,
// relative to it.
std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    // The iterator throws on a missing folder, so callers list only folders that exist. It does
    // not follow directory symlinks by default.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// Records the completions it is told of: whether each told of an error,
// and the errors.
struct Recorder {
    int calls = 0;
    std::vector<bool> errors;
    std::vector<ui::PhotoAlbumError> failures;
    // The lambda captures this, so the Recorder must outlive every write it is handed to.
    ui::PhotoAlbum::Completion completion() {
        return [this](const std::optional<ui::PhotoAlbumError>& error) {
            ++calls;
            // calls and errors grow with every completion, but failures grows only on errors, so
            // failures[i] is the i-th error, not the i-th call.
            errors.push_back(error.has_value());
            if (error) failures.push_back(*error);
        };
    }
};

using Kind = ui::PhotoAlbumError::Kind;

class PhotoAlbumTest : public qmtest::HarnessTest {
protected:
    // Each test gets its own Pictures folder, and the album folder inside it does not exist yet.
    TemporaryPictures pictures;
};

TEST_F(PhotoAlbumTest, EachWriteMakesANewFileAndTellsOfItLaterOnTheMainQueue) {
    Recorder recorder;
    ASSERT_FALSE(fs::exists(pictures.albumPath()));
    ui::PhotoAlbum::write(numbered(4, 3), recorder.completion());
    ui::PhotoAlbum::write(numbered(4, 3), recorder.completion());
    // This drains the background writes but not the main queue, which is why no completion can
    // have run yet.
    ui::PhotoAlbum::waitForWrites();
    EXPECT_EQ(recorder.calls, 0) << "the completions wait for the main queue";
    // Running the main queue delivers both completions in order.
    harness.runUntilIdle();
    EXPECT_EQ(recorder.calls, 2);
    EXPECT_EQ(recorder.errors, (std::vector<bool>{false, false}));
    EXPECT_EQ(entriesOf(pictures.path()), (std::set<std::string>{"Quillmoren", "Quillmoren/" + nameAt(1),
                                                                  "Quillmoren/" + nameAt(2)}));
    // Finishing again must not deliver the same completions a second time.
    TemporaryPictures::finishWrites();
    EXPECT_EQ(recorder.calls, 2) << "each completion runs once";
}

TEST_F(PhotoAlbumTest, NeverReplacesAFileUnderTheNextName) {
    fs::create_directories(pictures.albumPath());
    const std::string taken = pictures.albumPath() + "/" + nameAt(2);
    // This file takes the name the second write would use.
    std::ofstream(taken) << "someone else's";
    Recorder recorder;
    ui::PhotoAlbum::write(numbered(4, 3), recorder.completion());
    ui::PhotoAlbum::write(numbered(4, 3), recorder.completion());
    TemporaryPictures::finishWrites();
    EXPECT_EQ(recorder.errors, (std::vector<bool>{false, false}));
    // The first write takes name 1. The second finds name 2 taken and moves on to 3, leaving the
    // other file as it was.
    EXPECT_EQ(entriesOf(pictures.albumPath()), (std::set<std::string>{nameAt(1), nameAt(2), nameAt(3)}));
    std::ifstream kept(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
}

TEST_F(PhotoAlbumTest, AFailureIsReportedAndLeavesNoFileBehind) {
    // The album's place is taken by a plain file: its folder cannot be made
    // (file permissions would not stop a root user).
    std::ofstream(pictures.albumPath()) << "not a folder";
    Recorder recorder;
    ui::PhotoAlbum::write(numbered(4, 3), recorder.completion());
    TemporaryPictures::finishWrites();
    ASSERT_EQ(recorder.calls, 1);
    ASSERT_TRUE(recorder.errors[0]);
    EXPECT_EQ(recorder.failures[0].kind, Kind::folderNotWritable);
    EXPECT_EQ(recorder.failures[0].folder, pictures.albumPath());
    // Only the plain file remains, and it bears the album's name: no temporary or partial file is
    // left beside it.
    EXPECT_EQ(entriesOf(pictures.path()), std::set<std::string>{"Quillmoren"});
    EXPECT_TRUE(fs::is_regular_file(pictures.albumPath()));

    // Without a Pictures folder (no home folder) nothing is written anywhere.
    ui::PhotoSettings::setPicturesFolder("");
    // An empty Pictures folder gives an empty album folder, and the error names that empty folder.
    EXPECT_EQ(ui::PhotoAlbum::folder(), "");
    ui::PhotoAlbum::write(numbered(4, 3), recorder.completion());
    TemporaryPictures::finishWrites();
    ASSERT_EQ(recorder.calls, 2);
    ASSERT_TRUE(recorder.errors[1]);
    EXPECT_EQ(recorder.failures[1].kind, Kind::folderNotWritable);
    EXPECT_EQ(recorder.failures[1].folder, "");
}

TEST_F(PhotoAlbumTest, AFolderThatCannotBeWrittenOrADiskTooSmallForAnyFileIsToldBeforeThePhotoIsRead) {
    // A committed photo whose pixels are kept only as tiles: a read would
    // bring them back.
    const auto photo = numbered(400, 300);
    // Settling between keepAsTiles and releasePixels leaves the pixels only as tiles. If hasPixels
    // later turns true, the write has read the photo.
    photo->cgImage()->keepAsTiles(nullptr);
    cg::TiledPixels::finishSettling();
    harness.runUntilIdle();
    photo->cgImage()->releasePixels();
    cg::TiledPixels::finishSettling();
    ASSERT_FALSE(photo->cgImage()->hasPixels());
    // The fewest bytes its file can take: written without alpha, compressed
    // as well as deflate can.
    const std::uint64_t floor = ui::pngSizeFloor(400, 300, false);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::uint64_t room;
        Kind kind;
    };
    // The first case gives exactly the floor, so space cannot be the cause and only the folder can
    // fail. The second gives one byte less than the floor, so no file of this photo could fit.
    for (const Case& c : {
             Case{"the album's place is taken by a file", [&] { std::ofstream(pictures.albumPath()) << "a file"; },
                  floor, Kind::folderNotWritable},
             Case{"the disk has less room than any file the photo gives", [] {}, floor - 1, Kind::noSpace},
         }) {
        SCOPED_TRACE(c.what);
        // This clears whatever the previous case arranged, so each case starts without an album.
        fs::remove_all(pictures.albumPath());
        c.arrange();
        const ui::NewFileWriter::FreeSpaceForTesting room(c.room);
        Recorder recorder;
        ui::PhotoAlbum::write(photo, recorder.completion());
        TemporaryPictures::finishWrites();
        ASSERT_EQ(recorder.failures.size(), 1u);
        EXPECT_EQ(recorder.failures[0].kind, c.kind);
        EXPECT_FALSE(photo->cgImage()->hasPixels()) << "refused without reading or encoding the photo";
        EXPECT_EQ(entriesOf(pictures.path()), std::set<std::string>{"Quillmoren"});
    }
}

TEST_F(PhotoAlbumTest, APhotoIsSavedWhenItsFileFitsTheDiskAndRefusedWhenItDoesNot) {
    // Opaque, though its bitmap has an alpha channel: written as RGB, far
    // below the most a file of its pixels with alpha may take.
    const auto photo = numbered(400, 300);
    Recorder recorder;
    ui::PhotoAlbum::write(photo, recorder.completion());
    TemporaryPictures::finishWrites();
    ASSERT_EQ(recorder.errors, std::vector<bool>{false});
    const std::uint64_t size = fs::file_size(pictures.albumPath() + "/" + nameAt(1));
    // Because the file is well below the bound for pixels with alpha, the cases below, where room
    // equal to the size succeeds, show that the check does not demand that bound.
    ASSERT_LT(size, ui::pngSizeBound(400, 300, true));
    fs::remove_all(pictures.albumPath());

    struct Case {
        std::uint64_t room;
        bool saved;
    };
    // Exactly the file's size must be enough, one byte less must not, and a third is far short.
    for (const Case& c : {Case{size, true}, Case{size - 1, false}, Case{size / 3, false}}) {
        SCOPED_TRACE("room for " + std::to_string(c.room) + " bytes, a file of " + std::to_string(size));
        fs::remove_all(pictures.albumPath());
        const ui::NewFileWriter::FreeSpaceForTesting room(c.room);
        Recorder told;
        ui::PhotoAlbum::write(photo, told.completion());
        TemporaryPictures::finishWrites();
        ASSERT_EQ(told.calls, 1);
        if (c.saved) {
            EXPECT_EQ(told.errors, std::vector<bool>{false});
            EXPECT_EQ(entriesOf(pictures.albumPath()), std::set<std::string>{nameAt(1)});
        } else {
            ASSERT_EQ(told.failures.size(), 1u);
            EXPECT_EQ(told.failures[0].kind, Kind::noSpace);
            EXPECT_NE(told.failures[0].message.find("bytes free, fewer than the file may take"), std::string::npos)
                << told.failures[0].message;
            EXPECT_EQ(entriesOf(pictures.albumPath()), std::set<std::string>{}) << "nothing is left";
        }
    }
}

TEST(PhotoAlbumErrorTest, TheSystemsErrorsMapToWhatTheUserIsTold) {
    struct Case {
        int error;
        bool inFolder;
        Kind kind;
    };
    for (const Case& c : {
             // inFolder says whether the error came while making the folder or while writing the
             // file. EPERM, ENOSPC and EACCES map the same either way, and EROFS does too.
             // ENOTDIR, EEXIST and 0 in the folder mean folderNotWritable. EIO and EFBIG in the
             // file mean fileNotWritten.
             Case{EPERM, true, Kind::accessDenied},       Case{EPERM, false, Kind::accessDenied},
             Case{ENOSPC, true, Kind::noSpace},           Case{ENOSPC, false, Kind::noSpace},
             Case{EDQUOT, false, Kind::noSpace},          Case{EACCES, true, Kind::accessDenied},
             Case{EACCES, false, Kind::accessDenied},
             Case{EROFS, true, Kind::folderNotWritable},  Case{EROFS, false, Kind::folderNotWritable},
             Case{ENOTDIR, true, Kind::folderNotWritable}, Case{EEXIST, true, Kind::folderNotWritable},
             Case{0, true, Kind::folderNotWritable},      Case{EIO, false, Kind::fileNotWritten},
             Case{EFBIG, false, Kind::fileNotWritten},
         }) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.inFolder ? " in the folder" : " in the file"));
        EXPECT_EQ(ui::PhotoAlbumError::kindOf(c.error, c.inFolder), c.kind);
    }
}

TEST_F(PhotoAlbumTest, AFileCutShortRemovesItsTemporaryFile) {
    // A file size limit stands in for a full disk: the write fails part way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Recorder recorder;
    ui::PhotoAlbum::write(numbered(64, 64), recorder.completion());
    // The limit and the handler are restored after the background write but before the main queue
    // runs, so only the write meets them and they are back before any assertion can end the test.
    ui::PhotoAlbum::waitForWrites();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    harness.runUntilIdle();
    ASSERT_EQ(recorder.calls, 1);
    ASSERT_TRUE(recorder.errors[0]);
    EXPECT_EQ(recorder.failures[0].kind, Kind::fileNotWritten);
    // The album folder exists but is empty: the temporary file cut short was removed.
    EXPECT_EQ(entriesOf(pictures.path()), std::set<std::string>{"Quillmoren"});
}

TEST_F(PhotoAlbumTest, WritesThePixelsAsTheyDisplayWithoutLoss) {
    struct Case {
        int alpha;
        int pngColourType;  // 2: RGB, 6: RGB with alpha
    };
    for (const Case& c : {Case{255, 2}, Case{128, 6}}) {
        SCOPED_TRACE(c.alpha);
        fs::remove_all(pictures.albumPath());
        // Stored 5 × 3, turned a quarter clockwise to display: 3 × 5.
        const auto image = numbered(5, 3, Orientation::right, c.alpha);
        Recorder recorder;
        ui::PhotoAlbum::write(image, recorder.completion());
        TemporaryPictures::finishWrites();
        const QString path = QString::fromStdString(pictures.albumPath() + "/" + nameAt(1));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // In a PNG, byte 25 is the colour type: 8 signature bytes, then the IHDR length and type
        // (8), width and height (8), and bit depth (1) come first.
        EXPECT_EQ(static_cast<int>(file.readAll().at(25)), c.pngColourType);
        const QImage written = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(written.size(), QSize(3, 5));
        const QImage stored = cg::toQImage(*image->cgImage()).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) {
                // What shows at (x, y) is stored at (y, 2 − x).
                const QRgb expected = stored.pixel(y, 2 - x);
                const QRgb actual = written.pixel(x, y);
                if (c.alpha == 255) {
                    ASSERT_EQ(actual, expected) << x << ", " << y;
                } else {
                    // Premultiplied pixels lose a little when made straight.
                    ASSERT_EQ(qAlpha(actual), c.alpha);
                    // At alpha 128, turning premultiplied values back to straight ones rounds each
                    // channel, hence the tolerance of 2.
                    ASSERT_NEAR(qRed(actual), qRed(expected), 2) << x << ", " << y;
                    ASSERT_NEAR(qGreen(actual), qGreen(expected), 2) << x << ", " << y;
                    ASSERT_NEAR(qBlue(actual), qBlue(expected), 2) << x << ", " << y;
                }
            }
    }
}

TEST_F(PhotoAlbumTest, AnImageWithoutPixelsIsAnError) {
    Recorder recorder;
    ui::PhotoAlbum::write(ui::Image::makeWithoutBitmap({4, 4}), recorder.completion());
    // The image without a bitmap and the null image must both fail.
    ui::PhotoAlbum::write(nullptr, recorder.completion());
    TemporaryPictures::finishWrites();
    ASSERT_EQ(recorder.calls, 2);
    EXPECT_TRUE(recorder.errors[0]);
    EXPECT_TRUE(recorder.errors[1]);
    // Neither failure created the album folder.
    EXPECT_FALSE(fs::exists(pictures.albumPath()));
}

TEST_F(PhotoAlbumTest, TheCompletionHoldsItsTargetWeakly) {
    struct Screen {
        int told = 0;
        std::shared_ptr<ui::Image> image;
    };
    const auto image = numbered(4, 3);
    auto kept = std::make_shared<Screen>();
    auto closed = std::make_shared<Screen>();
    std::weak_ptr<Screen> closedWeakly = closed;
    auto tell = [](Screen& screen, const std::shared_ptr<ui::Image>& saved,
                   const std::optional<ui::PhotoAlbumError>& error) {
        ++screen.told;
        screen.image = saved;
        EXPECT_FALSE(error);
    };
    // Each call passes the Screen and the image to tell, with no strong hold on the target.
    ui::imageWriteToSavedPhotosAlbum(image, kept, tell);
    ui::imageWriteToSavedPhotosAlbum(image, closed, tell);
    // This drops the only strong reference while the write is still pending. The expiry check
    // shows the write kept no strong hold on the target.
    closed.reset();
    EXPECT_TRUE(closedWeakly.expired());
    TemporaryPictures::finishWrites();
    // Only the Screen still alive is told, yet both files appear.
    EXPECT_EQ(kept->told, 1);
    EXPECT_EQ(kept->image, image);
    EXPECT_EQ(entriesOf(pictures.albumPath()), (std::set<std::string>{nameAt(1), nameAt(2)}))
        << "the write does not depend on its target";
}

}  // namespace
