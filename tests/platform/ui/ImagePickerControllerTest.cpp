/*
 * Drives the image picker end to end on a test harness. Each test writes photos with chosen ages
 * into a temporary pictures folder, presents a picker over a recording root controller, and steps
 * the harness through transitions, folder listing, decoding and thumbnail work. The delegate and
 * the root write to one shared log, so a single list shows both what was handed over and what the
 * presenter was told. Scoped holds on worker queues freeze the sheet in an in-between state. After
 * a hold ends, finishBackgroundWork runs the released work before the grid, the thumbnail folder
 * or the log is checked.
 */
#include "platform/ui/Photos/ImagePickerController.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "RecordingController.h"
#include "ThumbnailQueueHold.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Photos/CameraScreenView.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Photos/PhotoListing.h"
#include "platform/ui/Photos/ThumbnailCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

namespace fs = std::filesystem;
using qmtest::Log;
using Source = ui::ImagePickerController::SourceType;
using Device = ui::ImagePickerController::CameraDevice;

// Writes what it is told, and dismisses the picker as a screen would.
class RecordingDelegate : public ui::ImagePickerControllerDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    // Keeps originalImage for the size and orientation checks. It logs "picked", or "picked
    // nothing" when the image is null, so a hand-over without an image still shows in the log.
    void imagePickerController(ui::ImagePickerController&, const ui::ImagePickerInfo& info) override {
        picked = info.originalImage;
        log_->push_back(picked ? "picked" : "picked nothing");
    }
    // Logs "cancelled" and nothing more; the tests then find the picker still presented.
    void imagePickerControllerDidCancel(ui::ImagePickerController&) override { log_->push_back("cancelled"); }
    std::shared_ptr<ui::Image> picked;

private:
    std::shared_ptr<Log> log_;
};

class ImagePickerControllerTest : public qmtest::HarnessTest {
protected:
    // The log is cleared after the window comes up, so each test's log starts with nothing but
    // what its picker causes.
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log->clear();
    }
    // The tests rely on tiles being listed by age, smallest first. Ages 0, 10 and 20 in the first
    // test land at tiles 0, 1 and 2, and the age-10 unreadable file comes after four or six
    // younger photos.
    std::string write(const std::string& relative, const QByteArray& bytes, int age) {
        return pictures.write(relative, bytes, age);
    }
    static QByteArray colouredPng(QColor colour, int width = 60, int height = 40) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return qmtest::encode(image, "png");
    }
    // Every picker gets the front camera and the recording delegate. Transitions are finished
    // before returning, so the caller finds the picker's view already on screen.
    std::shared_ptr<ui::ImagePickerController> present(Source source, ui::ModalPresentationStyle style) {
        auto picker = std::make_shared<ui::ImagePickerController>();
        picker->setSourceType(source);
        picker->setCameraDevice(Device::front);
        picker->setDelegate(delegate);
        picker->setModalPresentationStyle(style);
        EXPECT_TRUE(root->present(picker, true));
        qmtest::finishTransitions(harness, *window);
        return picker;
    }
    // A dynamic_cast to a reference throws std::bad_cast when the view is not a library screen,
    // for example with a camera-source picker.
    static ui::PhotoLibraryScreenView& library(ui::ImagePickerController& picker) {
        return dynamic_cast<ui::PhotoLibraryScreenView&>(*picker.view());
    }

    qmtest::TemporaryPictures pictures;
    // Declared before the delegate and the root because both are built from it, and members are
    // initialised in declaration order.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(log);
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<qmtest::RecordingController> root = std::make_shared<qmtest::RecordingController>("root", log);
};

TEST_F(ImagePickerControllerTest, ALibraryPickHandsOverTheDecodedPhotoAndAFileThatNoLongerDecodesIsMarked) {
    // Orientation 6 on the 32 × 16 quadrants: the picked image later reports orientation right and
    // an upright size of 16 × 32.
    write("new.jpg", qmtest::jpegWithOrientation(qmtest::encode(qmtest::quadrants(), "jpeg"), 6), 0);
    const std::string spoilt = write("Quillmoren/saved.png", colouredPng(Qt::red), 10);
    write("old.png", colouredPng(Qt::blue), 20);
    auto picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
    harness.finishBackgroundWork();
    EXPECT_TRUE(log->empty());  // a sheet: the presenter is not told
    auto& screen = library(*picker);
    ASSERT_EQ(screen.grid()->count(), 3u);
    EXPECT_TRUE(screen.messageLabel()->isHidden());

    // The middle file is cut short after its tile was read: tapping it marks
    // it and hands nothing over.
    fs::resize_file(spoilt, 20);
    // The tile was read while the file was whole, so it counts as readable until a tap decodes the
    // now 20-byte file.
    auto tile = screen.grid()->tileAt(1);
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->isUnreadable());
    qmtest::TouchInjector finger(*window);
    finger.tap(*tile);
    harness.finishBackgroundWork();
    // The decode fails on the worker, marks the tile, and leaves both the log and the presentation
    // untouched.
    EXPECT_TRUE(screen.grid()->tileAt(1)->isUnreadable());
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(root->presentedViewController(), picker);

    // The newest photo decodes on a worker: nothing is handed over before it
    // has, the grid takes no tap meanwhile, and past a moment the sheet
    // shows that it is busy.
    {
        // The hold keeps tile 0's decode pending. The tap on tile 2 lands on a grid that already
        // refuses input, so only one photo is handed over later.
        ns::WorkerQueue::HoldForTesting decoding;
        finger.tap(*screen.grid()->tileAt(0));
        finger.tap(*screen.grid()->tileAt(2));
        // Advancing by exactly the indicator's delay is enough to dim the grid.
        harness.advance(ui::BusyIndicator::delay);
        EXPECT_TRUE(log->empty());
        EXPECT_FALSE(screen.grid()->isUserInteractionEnabled());
        EXPECT_NEAR(screen.grid()->alpha(), ui::BusyIndicator::dimmedAlpha, 1e-6);
    }
    // Ending the hold lets the decode run; finishing it restores input and full alpha.
    harness.finishBackgroundWork();
    EXPECT_TRUE(screen.grid()->isUserInteractionEnabled());
    EXPECT_EQ(screen.grid()->alpha(), 1);
    // The first tap's photo, once: its orientation kept, its size upright, scale 1.
    ASSERT_EQ(*log, (Log{"picked"}));
    EXPECT_EQ(delegate->picked->imageOrientation(), ui::Image::Orientation::right);
    EXPECT_EQ(delegate->picked->size(), cg::Size(16, 32));
    EXPECT_EQ(delegate->picked->scale(), 1.0);
    // The picker stays until its delegate dismisses it.
    qmtest::finishTransitions(harness, *window);
    EXPECT_EQ(root->presentedViewController(), picker);
}

TEST_F(ImagePickerControllerTest, CancelTellsTheDelegateAndAnEmptyFolderIsNamed) {
    auto picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
    auto& screen = library(*picker);
    harness.finishBackgroundWork();
    EXPECT_EQ(screen.grid()->count(), 0u);
    EXPECT_FALSE(screen.messageLabel()->isHidden());
    // The empty-folder message names the folder's full path.
    EXPECT_EQ(screen.messageLabel()->text(), "No photos in " + pictures.path());

    // Cancelling only informs the delegate: the picker is still presented afterwards, and the test
    // dismisses it itself.
    qmtest::TouchInjector(*window).tap(*screen.cancelButton());
    EXPECT_EQ(*log, (Log{"cancelled"}));
    EXPECT_EQ(root->presentedViewController(), picker);
    // Once the picker is dismissed and the test's own reference is dropped, the weak pointer shows
    // nothing else keeps it alive after the transition.
    std::weak_ptr<ui::ImagePickerController> weak = picker;
    picker->dismiss(true);
    picker.reset();
    qmtest::finishTransitions(harness, *window);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(*log, (Log{"cancelled"}));  // still no appearance callbacks on the presenter
}

TEST_F(ImagePickerControllerTest, TheSheetShowsBeforeTheFolderIsListedAndTakesItsPhotosAsTheyArrive) {
    // Twelve photos at the top plus one in a subfolder: a count of 13 shows that subfolders are
    // listed.
    for (int i = 0; i < 12; ++i) write("p" + std::to_string(i) + ".png", colouredPng(Qt::darkCyan), i);
    write("deeper/q.png", colouredPng(Qt::darkCyan), 20);
    std::shared_ptr<ui::ImagePickerController> picker;
    {
        // Nothing runs off the main thread: the sheet shows all the same,
        // its grid empty and no line saying the folder is.
        ns::WorkerQueue::HoldForTesting nothingRuns;
        picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
        // runUntilIdle runs main-thread work only, so nothing from the held queues can arrive.
        harness.runUntilIdle();
        EXPECT_EQ(library(*picker).grid()->count(), 0u);
        EXPECT_TRUE(library(*picker).messageLabel()->isHidden());
        // Past a moment the grid shows that it is busy.
        harness.advance(ui::BusyIndicator::delay);
        EXPECT_NEAR(library(*picker).grid()->alpha(), ui::BusyIndicator::dimmedAlpha, 1e-6);
    }
    harness.finishBackgroundWork();
    auto& screen = library(*picker);
    // Once listing finishes, the dimming is undone and the first tile already has its image.
    EXPECT_EQ(screen.grid()->count(), 13u);
    EXPECT_EQ(screen.grid()->alpha(), 1);
    EXPECT_TRUE(screen.messageLabel()->isHidden());
    EXPECT_TRUE(screen.grid()->tileAt(0)->imageView()->image());
}

TEST_F(ImagePickerControllerTest, PhotosFoundWhileTheGridMovesWaitUntilItIsStill) {
    for (int i = 0; i < 40; ++i) write("p" + std::to_string(i) + ".png", colouredPng(Qt::darkCyan), i);
    std::shared_ptr<ui::ImagePickerController> picker;
    {
        // Only the listing queue is held here, unlike the bare hold elsewhere that stops all
        // worker work.
        ns::WorkerQueue::HoldForTesting listing({&ui::PhotoListing::queue()});
        picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
        // An offset of a single point counts as movement, so listing results are held back.
        library(*picker).grid()->setContentOffset({0, 1});
    }
    // Waiting on the listing queue and then running the main thread delivers the results, which
    // still wait because the grid moved.
    ui::PhotoListing::queue().waitUntilIdle();
    harness.runUntilIdle();
    auto& grid = *library(*picker).grid();
    EXPECT_EQ(grid.count(), 0u) << "not while it moves";
    // Once the grid has been still for stillTime, all 40 photos appear.
    harness.advance(ui::PhotoGridView::stillTime);
    EXPECT_EQ(grid.count(), 40u);
}

TEST_F(ImagePickerControllerTest, WhileIdleTheThumbnailsOfAScreenAboveAndBelowAreMadeAndKept) {
    for (int i = 0; i < 200; ++i) write("p" + std::to_string(i) + ".png", colouredPng(QColor::fromHsv(i, 200, 230)), i);
    auto picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
    harness.finishBackgroundWork();
    auto& screen = library(*picker);
    auto& grid = *screen.grid();
    ASSERT_EQ(grid.count(), 200u);
    const auto inView = grid.indicesInView();
    const std::size_t screenful = inView.end - inView.first;
    // With more than 20 tiles in view, the prefetched screens are wide enough to be told apart
    // from the tiles beyond them. For example, if tiles 0–29 are in view, entries 0–59 exist and
    // 60–199 do not.
    ASSERT_GT(screenful, 20u);
    const ui::ThumbnailCache cache(pictures.thumbnailsPath());
    // Checks the xLarge cache file on disk rather than the tile, so it reports what idle
    // prefetching wrote.
    const auto entryMade = [&](std::size_t index) {
        const std::string& path = screen.library().photos()[index].path;
        return fs::exists(cache.entryPath(ui::ThumbnailCache::fileURI(path), ui::ThumbnailCache::xLarge));
    };
    // Idle at the top: the tiles in view and a screen below have theirs;
    // far below, none is made.
    for (std::size_t index = 0; index < inView.end + screenful; ++index) EXPECT_TRUE(entryMade(index)) << index;
    for (std::size_t index = inView.end + screenful; index < 200; ++index) EXPECT_FALSE(entryMade(index)) << index;

    // A screen down, with no thumbnail made meanwhile: every tile in view
    // shows its thumbnail at once.
    {
        // With thumbnail work held, any image shown after the scroll must come from entries made
        // earlier for the screen below.
        qmtest::ThumbnailQueueHold hold;
        // Scrolls until tile inView.end, the first tile past the old view, sits at the top.
        grid.setContentOffset({0, grid.frameForTile(inView.end).minY()});
        const auto shown = grid.indicesInView();
        ASSERT_GE(shown.first, inView.end);
        for (std::size_t index = shown.first; index < shown.end; ++index) {
            ASSERT_TRUE(grid.tileAt(index)) << index;
            EXPECT_TRUE(grid.tileAt(index)->imageView()->image()) << index;
        }
    }
    // Idle again, the screens below and above this one are made, and no more.
    harness.finishBackgroundWork();
    // For example, if tiles 30–59 are now in view, around is 30, so entries 0–89 exist and entry
    // 90 does not.
    const auto shown = grid.indicesInView();
    const std::size_t around = shown.end - shown.first;
    for (std::size_t index = shown.first - around; index < shown.end + around; ++index)
        EXPECT_TRUE(entryMade(index)) << index;
    EXPECT_FALSE(entryMade(shown.end + around));
}

TEST_F(ImagePickerControllerTest, TheSheetShowsAtOnceAndItsThumbnailsFillInFromTheCacheOnceMade) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    std::vector<std::string> photos;
    for (int i = 0; i < 4; ++i) photos.push_back(write("p" + std::to_string(i) + ".png", colouredPng(colours[i]), i));
    write("broken.jpg", QByteArray("not a photo"), 10);
    std::shared_ptr<ui::ImagePickerController> picker;
    {
        // While thumbnails are held, every tile is a pending empty square and none is marked
        // unreadable yet.
        qmtest::ThumbnailQueueHold hold;
        picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
        // Waiting on listing and then the main thread makes all five tiles exist while no
        // thumbnail work has run.
        ui::PhotoListing::queue().waitUntilIdle();
        harness.runUntilIdle();
        auto& grid = *library(*picker).grid();
        ASSERT_EQ(grid.count(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            ASSERT_TRUE(grid.tileAt(i)) << i;
            EXPECT_FALSE(grid.tileAt(i)->imageView()->image()) << "pending: an empty square";
            EXPECT_FALSE(grid.tileAt(i)->isUnreadable());
        }
    }
    harness.finishBackgroundWork();
    auto* grid = library(*picker).grid().get();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(grid->tileAt(i)->imageView()->image()) << i;
    // The photo that cannot be read: a plain placeholder that hands nothing over.
    EXPECT_TRUE(grid->tileAt(4)->isUnreadable());
    EXPECT_FALSE(grid->tileAt(4)->imageView()->image());
    // Tapping the unreadable tile neither logs anything nor closes the picker.
    qmtest::TouchInjector(*window).tap(*grid->tileAt(4));
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(root->presentedViewController(), picker);
    picker->dismiss(false);
    qmtest::finishTransitions(harness, *window);

    // Opened again, a photo whose bytes no longer decode (its time and size
    // kept) still shows its thumbnail: it came from the cache.
    const auto modified = fs::last_write_time(photos[0]);
    const auto size = fs::file_size(photos[0]);
    {
        QFile file(QString::fromStdString(photos[0]));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(static_cast<qsizetype>(size), 'x'));
    }
    // Writing the file moved its modification time, so the time is set back after the file is
    // closed.
    fs::last_write_time(photos[0], modified);
    picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
    harness.finishBackgroundWork();
    grid = library(*picker).grid().get();
    const auto cached = grid->tileAt(0)->imageView()->image();
    ASSERT_TRUE(cached);
    EXPECT_FALSE(grid->tileAt(0)->isUnreadable());
}

TEST_F(ImagePickerControllerTest, ClosingTheSheetDropsItsPendingThumbnailsAndLeavesNothingBehind) {
    for (int i = 0; i < 8; ++i) write("p" + std::to_string(i) + ".png", colouredPng(Qt::darkCyan), i);
    std::weak_ptr<ui::View> sheet;
    {
        // Inside the hold no thumbnail job can start, so the sheet is dismissed and freed while
        // all its jobs are still queued.
        qmtest::ThumbnailQueueHold hold;
        auto picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
        sheet = picker->view();
        picker->dismiss(true);
        picker.reset();
        qmtest::finishTransitions(harness, *window);
        EXPECT_TRUE(sheet.expired());
    }
    harness.finishBackgroundWork();
    // With the hold released, there is no thumbnails folder at all: the queued jobs were dropped,
    // not run.
    EXPECT_FALSE(fs::exists(pictures.thumbnailsPath())) << "no thumbnail made once the sheet was gone";
    EXPECT_TRUE(log->empty());
}

TEST_F(ImagePickerControllerTest, TheFrontCameraShowsItsShotAndTheShutterHandsItOver) {
    // Without a camera file the front camera is unavailable, yet the camera screen still presents,
    // with a disabled shutter and the no-camera text.
    EXPECT_FALSE(ui::ImagePickerController::isCameraDeviceAvailable(Device::front));
    auto without = present(Source::camera, ui::ModalPresentationStyle::fullScreen);
    auto* screen = dynamic_cast<ui::CameraScreenView*>(without->view().get());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->shutterButton()->isEnabled());
    EXPECT_EQ(screen->messageLabel()->text(), ui::CameraScreenView::noCameraText);
    without->dismiss(false);
    qmtest::finishTransitions(harness, *window);

    // Setting a photo file as the front camera makes it available, while the rear camera stays
    // unavailable.
    pictures.setFrontCamera(write("camera.jpg", qmtest::encode(qmtest::quadrants(), "jpeg"), 0));
    EXPECT_TRUE(ui::ImagePickerController::isCameraDeviceAvailable(Device::front));
    EXPECT_FALSE(ui::ImagePickerController::isCameraDeviceAvailable(Device::rear));
    log->clear();
    auto picker = present(Source::camera, ui::ModalPresentationStyle::fullScreen);
    screen = dynamic_cast<ui::CameraScreenView*>(picker->view().get());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->messageLabel()->isHidden());
    EXPECT_TRUE(screen->previewView()->image());
    // Cleared again so that the log holds only the shutter's hand-over.
    log->clear();
    qmtest::TouchInjector(*window).tap(*screen->shutterButton());
    ASSERT_EQ(*log, (Log{"picked"}));
    // The shot carries no orientation tag, so its size stays 32 × 16, unlike the tagged photo
    // picked from the library.
    EXPECT_EQ(delegate->picked->size(), cg::Size(32, 16));
}

TEST_F(ImagePickerControllerTest, PictureOfTheLibrarySheet) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < 6; ++i) write("p" + std::to_string(i) + ".png", colouredPng(colours[i]), i);
    // The broken file has age 10, after six younger photos, so it becomes tile 6.
    write("broken.jpg", QByteArray("not a photo"), 10);
    root->view()->setBackgroundColor(ui::Color::white());
    auto picker = present(Source::photoLibrary, ui::ModalPresentationStyle::automatic);
    harness.finishBackgroundWork();
    const QImage picture = window->snapshot();
    qmtest::writeSnapshot(picture, "picker-library-sheet");
    auto& grid = *library(*picker).grid();
    EXPECT_TRUE(grid.tileAt(6)->isUnreadable());
    const double scale = ui::Screen::main().scale();
    // Converting to nullptr gives window coordinates. Insetting by 10 points keeps the sample
    // inside the tile's edges, and pixelsOf scales it by the screen scale to snapshot pixels.
    const cg::Rect first = grid.tileAt(0)->convertTo(grid.tileAt(0)->bounds(), nullptr);
    EXPECT_TRUE(qmtest::regionIs(picture, qmtest::pixelsOf(first.insetBy(10, 10), scale), Qt::red));
}

}  // namespace
