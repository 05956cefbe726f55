/*
 * Shows an ActivityViewController with one image as a sheet over a logging root, then taps its
 * buttons through injected touches. Copy puts the image on the general pasteboard, save writes a
 * file into the album under TemporaryPictures and reports the result in the status label, and
 * close dismisses the sheet. Saves finish only when finishWrites() runs, which lets a test release
 * the sheet while a write is still pending. The last test checks the drawn sheet against the
 * picture's known colours.
 */
#include "platform/ui/Photos/ActivityViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "RecordingController.h"
#include "platform/cg/BitmapContext.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Photos/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

namespace fs = std::filesystem;
using qmtest::Log;

// A 300 × 200 picture: orange with a dark square in the middle.
std::shared_ptr<ui::Image> picture() {
    // Opaque at scale 1; the 80 × 80 dark square from (110, 60) is centred at (150, 100), the
    // picture's middle.
    ui::graphicsBeginImageContext({300, 200}, true, 1);
    const auto context = ui::graphicsGetCurrentContext();
    context->setFillColor({1, 0.6, 0.1, 1});
    context->fill({0, 0, 300, 200});
    context->setFillColor({0.1, 0.1, 0.3, 1});
    context->fill({110, 60, 80, 80});
    auto image = ui::graphicsGetImageFromCurrentImageContext();
    ui::graphicsEndImageContext();
    return image;
}

class ActivityViewControllerTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log->clear();
    }
    // The sheet is presented animated, and finishTransitions completes the animation before the
    // sheet is used.
    std::shared_ptr<ui::ActivityViewController> present() {
        auto sheet = std::make_shared<ui::ActivityViewController>(std::vector<std::shared_ptr<ui::Image>>{image});
        EXPECT_TRUE(root->present(sheet, true));
        qmtest::finishTransitions(harness, *window);
        return sheet;
    }
    void tap(const ui::View& view) { qmtest::TouchInjector(*window).tap(view); }

    // Declared first, so the temporary album is set up before the rest of the fixture.
    qmtest::TemporaryPictures pictures;
    std::shared_ptr<ui::Image> image = picture();
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<qmtest::RecordingController> root = std::make_shared<qmtest::RecordingController>("root", log);
};

TEST_F(ActivityViewControllerTest, CopyAndSaveImageActOnTheImageAndCloseDismissesTheSheet) {
    auto sheet = present();
    EXPECT_TRUE(log->empty());  // a sheet: the presenter is not told
    EXPECT_EQ(sheet->previewView()->image(), image);

    tap(*sheet->copyButton());
    const auto copied = ui::Pasteboard::general().image();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->size(), image->size());
    EXPECT_EQ(sheet->statusLabel()->text(), ui::ActivityViewController::copiedText);

    tap(*sheet->saveButton());
    // The save is asynchronous: the status changes only once the pending write is finished.
    qmtest::TemporaryPictures::finishWrites();
    EXPECT_EQ(sheet->statusLabel()->text(), ui::ActivityViewController::savedText);
    ASSERT_TRUE(fs::is_directory(pictures.albumPath()));
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures.albumPath()), fs::directory_iterator()), 1);

    // After the test's reference is dropped, only the presentation keeps the sheet; weak.lock()
    // reaches it for the tap, and after dismissal nothing is left to hold it.
    std::weak_ptr<ui::ActivityViewController> weak = sheet;
    sheet.reset();
    tap(*weak.lock()->closeButton());
    qmtest::finishTransitions(harness, *window);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(log->empty());
}

TEST_F(ActivityViewControllerTest, AFailedSaveSaysSoAndASheetClosedBeforeTheWriteEndsHearsNothing) {
    // The album's place is taken by a plain file: the write fails.
    std::ofstream(pictures.albumPath()) << "not a folder";
    auto sheet = present();
    tap(*sheet->saveButton());
    qmtest::TemporaryPictures::finishWrites();
    EXPECT_EQ(sheet->statusLabel()->text(), ui::ActivityViewController::saveFailedText);

    fs::remove(pictures.albumPath());
    // The second save is started, and then the sheet is dismissed and released before the write
    // finishes. The write still leaves one file, and its completion finds no sheet to update.
    tap(*sheet->saveButton());
    std::weak_ptr<ui::ActivityViewController> weak = sheet;
    sheet->dismiss(false);
    sheet.reset();
    qmtest::finishTransitions(harness, *window);
    EXPECT_TRUE(weak.expired());
    qmtest::TemporaryPictures::finishWrites();  // the completion finds no sheet
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures.albumPath()), fs::directory_iterator()), 1);
}

TEST_F(ActivityViewControllerTest, PictureOfTheShareSheet) {
    root->view()->setBackgroundColor(ui::Color::white());
    auto sheet = present();
    const QImage shot = window->snapshot();
    qmtest::writeSnapshot(shot, "share-sheet");
    // The preview fits the picture in its frame: the dark square at its middle.
    const cg::Rect preview = sheet->previewView()->convertTo(sheet->previewView()->bounds(), nullptr);
    // The square's fill (0.1, 0.1, 0.3) is 26, 26, 77 in 8 bits (0.1 × 255 = 25.5, 0.3 × 255 =
    // 76.5). The 10 × 10 point region about the preview's centre is scaled to pixels by the screen
    // scale and matched within 4.
    const double scale = ui::Screen::main().scale();
    EXPECT_TRUE(qmtest::regionIs(shot, qmtest::pixelsOf({preview.midX() - 5, preview.midY() - 5, 10, 10}, scale),
                                 QColor(26, 26, 77), 4));
}

}  // namespace
