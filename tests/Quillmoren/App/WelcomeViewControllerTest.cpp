/*
 * Tests the photo-choice screen on the full screen fixture. The tests cover its layout, the
 * gallery and camera pickers it presents, and the analytics event for each pick. They also check
 * that a picked photo is prepared off the main thread (made upright, and scaled down when large)
 * before the crop flow is presented. While that preparation runs, a busy indicator shows and the
 * buttons ignore taps.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <memory>

#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/WelcomeViewController.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/Coder.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Portrait.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Photos/CameraScreenView.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "tests/Quillmoren/App/ScreensTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// The portrait (512 × 600) as a phone held upright stores it: its pixels
// turned a quarter anticlockwise (600 × 512), in a JPEG whose EXIF
// orientation (6) says to turn them a quarter clockwise to show them. A red
// square marks the stored top left corner, which shows top right.
QByteArray sidewaysPortraitJpeg() {
    // Qt rotates clockwise for positive angles with y pointing down, so −90 stores the portrait
    // turned anticlockwise.
    QImage stored = QImage(QString::fromStdString(qmtest::findPortrait().string()))
                        .transformed(QTransform().rotate(-90))
                        .convertToFormat(QImage::Format_RGB32);
    // The temporary QPainter finishes painting at the end of this statement, before the image is
    // encoded.
    QPainter(&stored).fillRect(0, 0, 60, 60, Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(stored);
    const char exif[] = {'E', 'x', 'i', 'f', 0, 0,
                         // TIFF header (little-endian, directory at 8), one entry:
                         // tag 0x0112 (orientation), SHORT, count 1, value 6
                         'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0,
                         0};
    QByteArray segment("\xFF\xE1", 2);
    // An APP1 marker followed by a two-byte big-endian length. The length counts its own two bytes
    // plus the payload; the high byte is 0 because the payload is short.
    segment.append(static_cast<char>(0)).append(static_cast<char>(sizeof exif + 2)).append(exif, sizeof exif);
    // A JPEG opens with its two-byte start-of-image marker, so the EXIF segment is spliced in
    // directly after it.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Loose thresholds let the red mark pass after JPEG compression.
bool isRed(const QColor& c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

class WelcomeViewControllerTest : public ScreenFlowTest {
protected:
    std::shared_ptr<ui::ImagePickerController> picker() const {
        return qmtest::topPresented<ui::ImagePickerController>(*window);
    }
    std::shared_ptr<AdViewController> cropFlow() const {
        return std::dynamic_pointer_cast<AdViewController>(welcome->presentedViewController());
    }
};

TEST_F(WelcomeViewControllerTest, ItsPictureTextAndButtonsStandWhereTheScreenPlacesThem) {
    const auto frame = [](const ui::View& view) { return view.convertTo(view.bounds(), nullptr); };
    // Frames in window coordinates. The 30-point margins on each side fit the 390-point width
    // implied by the title centred at 195. The gallery button sits 24 points above the camera
    // button, and the subtitle ends 24 points above the gallery button.
    qmtest::expectNear(frame(*welcome->imageView), {30, 63, 330, 481});
    qmtest::expectNear(frame(*welcome->cameraButton), {30, 730, 330, 60});
    qmtest::expectNear(frame(*welcome->galleryButton), {30, 646, 330, 60});
    EXPECT_DOUBLE_EQ(frame(*welcome->subtitleLabel).maxY(), 622);
    EXPECT_DOUBLE_EQ(frame(*welcome->titleLabel).maxY(), frame(*welcome->subtitleLabel).minY() - 4);
    EXPECT_DOUBLE_EQ(frame(*welcome->titleLabel).midX(), 195);
    EXPECT_EQ(welcome->titleLabel->text(), "Choose photo to edit");
    EXPECT_EQ(welcome->subtitleLabel->text(), "or take a new one");
    EXPECT_EQ(welcome->galleryButton->title(ui::ControlState::normal), "Gallery");
    EXPECT_EQ(welcome->cameraButton->title(ui::ControlState::normal), "Camera");
    EXPECT_EQ(welcome->cameraButton->backgroundColor(),
              ui::AssetCatalog::color("app_acColor")->withAlphaComponent(0.2));
    EXPECT_EQ(welcome->imageView->contentMode(), ui::View::ContentMode::scaleAspectFill);
    EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "welcome-screen").empty());
}

TEST_F(WelcomeViewControllerTest, APickedSidewaysPhotoIsLoggedOnceThenReachesTheCropScreenUpright) {
    ASSERT_FALSE(qmtest::findPortrait().empty()) << qmtest::missingPortraitMessage();
    pictures.write("DCIM/sideways.jpg", sidewaysPortraitJpeg());
    tap(*welcome->galleryButton);
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->sourceType(), ui::ImagePickerController::SourceType::photoLibrary);
    EXPECT_FALSE(picker()->allowsEditing());
    EXPECT_EQ(picker()->modalPresentationStyle(), ui::ModalPresentationStyle::automatic);
    EXPECT_EQ(welcome->pickerMode, WelcomePickerMode::gallery);
    const auto& library = dynamic_cast<ui::PhotoLibraryScreenView&>(*picker()->view());
    // The picker lists the Pictures folder in the background, so the grid is empty until that work
    // finishes.
    harness.finishBackgroundWork();  // the folder listed off the main thread
    ASSERT_EQ(library.grid()->count(), 1u);
    harness.advance(0.1);
    EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "welcome-picker-sheet").empty());

    // The photo decodes, and is then redrawn upright and scaled, off the
    // main thread: the crop flow waits for both and for the picker to go.
    finger.tap(*library.grid()->tileAt(0));
    // Decoding and preparation run in the background. The event is logged once the pick arrives,
    // but the crop flow is only presented after the picker's dismissal ends in settle().
    harness.finishBackgroundWork();
    EXPECT_EQ(events("welcome_gallery"), 1);
    EXPECT_FALSE(cropFlow());
    settle();
    const auto flow = cropFlow();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    // Still one event after the flow appears, so presenting the crop flow does not log the pick
    // again.
    EXPECT_EQ(events("welcome_gallery"), 1);

    // The crop screen's photo: upright, 512 × 600, the mark top right.
    const auto crop = std::dynamic_pointer_cast<CropViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(flow->rootViewController)->viewControllers()[0]);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->delegate.lock(), welcome);
    const auto& photo = *crop->model->originalImage;
    EXPECT_EQ(photo.imageOrientation(), ui::Image::Orientation::up);
    EXPECT_EQ(photo.size(), (cg::Size{512, 600}));
    EXPECT_EQ(photo.scale(), 1);
    const QImage pixels = cg::toQImage(*photo.cgImage());
    ASSERT_EQ(pixels.size(), QSize(512, 600));
    // The stored top-left mark must now be top right, and the other corners must not be red. This
    // shows the EXIF turn was applied to the pixels and not just carried as an orientation.
    EXPECT_TRUE(isRed(pixels.pixelColor(482, 30)));
    EXPECT_FALSE(isRed(pixels.pixelColor(30, 30)));
    EXPECT_FALSE(isRed(pixels.pixelColor(482, 570)));
}

TEST_F(WelcomeViewControllerTest, WhileAPickedPhotoIsPreparedItsButtonsTakeNoTapAndTheCropFlowWaitsForTheSameBytes) {
    ASSERT_FALSE(qmtest::findPortrait().empty()) << qmtest::missingPortraitMessage();
    const auto photo = ui::ImageDecoder::decodeFile(pictures.write("DCIM/sideways.jpg", sidewaysPortraitJpeg()));
    ASSERT_TRUE(photo);
    tap(*welcome->galleryButton);
    ASSERT_TRUE(picker());
    haptics.clear();
    {
        // Worker jobs stay pending while this object lives, so the preparation cannot finish
        // inside the block.
        ns::WorkerQueue::HoldForTesting preparing;
        welcome->imagePickerController(*picker(), ui::ImagePickerInfo{photo.image});
        EXPECT_EQ(events("welcome_gallery"), 1) << "logged before the photo is prepared";
        // The busy indicator waits for its full delay before showing; at half the delay it is
        // still hidden.
        harness.advance(ui::BusyIndicator::delay / 2);
        EXPECT_FALSE(welcome->preparing->isShowing());
        harness.advance(ui::BusyIndicator::delay / 2);
        ASSERT_TRUE(welcome->preparing->isShowing());
        EXPECT_TRUE(welcome->preparing->indicator()->isAnimating());
        EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "welcome-preparing-photo").empty());
        finger.tap(*welcome->galleryButton);
        finger.tap(*welcome->cameraButton);
        harness.runUntilIdle();
        // Haptics were cleared just before the pick. Either button would play one on a tap, as the
        // next test shows, so an empty list means both taps were refused.
        EXPECT_TRUE(haptics.played().empty()) << "neither button took the tap";
        EXPECT_FALSE(cropFlow());
    }
    harness.finishBackgroundWork();
    settle();
    EXPECT_FALSE(welcome->preparing);
    EXPECT_TRUE(welcome->galleryButton->isEnabled());
    EXPECT_TRUE(welcome->cameraButton->isEnabled());
    const auto flow = cropFlow();
    ASSERT_TRUE(flow);
    const auto crop = std::dynamic_pointer_cast<CropViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(flow->rootViewController)->viewControllers()[0]);
    ASSERT_TRUE(crop);
    // The same pixels as the photo prepared on the main thread.
    const auto expected = WelcomeViewController::preparedPhoto(photo.image);
    ASSERT_TRUE(expected);
    EXPECT_EQ(cg::toQImage(*crop->model->originalImage->cgImage()), cg::toQImage(*expected->cgImage()));
    EXPECT_EQ(events("welcome_gallery"), 1);
}

TEST_F(WelcomeViewControllerTest, ThePickerComesOnALaterTurnOfTheMainQueueThanTheTapAndItsHaptic) {
    // The tap plays a medium impact at once, but the picker is only presented after the main queue
    // runs again.
    welcome->didTapGalleryButton();
    ASSERT_EQ(haptics.played().size(), 1u);
    EXPECT_EQ(haptics.played()[0].kind, ui::FeedbackGenerator::Kind::impact);
    EXPECT_EQ(haptics.played()[0].style, ui::FeedbackGenerator::ImpactStyle::medium);
    EXPECT_FALSE(welcome->presentedViewController());
    harness.runUntilIdle();
    EXPECT_TRUE(picker());
}

TEST_F(WelcomeViewControllerTest, CancelClosesThePickerWithNoEventAndNoCropScreen) {
    tap(*welcome->galleryButton);
    ASSERT_TRUE(picker());
    tap(*dynamic_cast<ui::PhotoLibraryScreenView&>(*picker()->view()).cancelButton());
    EXPECT_FALSE(welcome->presentedViewController());
    // Cancelling logs no line equal to that text.
    EXPECT_EQ(events("--->"), 0);
    EXPECT_EQ(welcome->pickerMode, WelcomePickerMode::gallery);
}

// The fixture never calls setFrontCamera. The camera tap therefore records camera mode and plays
// its haptic, yet presents nothing even a second later.
TEST_F(WelcomeViewControllerTest, WithoutAFrontCameraCameraOnlyPlaysItsHaptic) {
    tap(*welcome->cameraButton);
    harness.advance(1);
    EXPECT_FALSE(welcome->presentedViewController());
    EXPECT_EQ(welcome->pickerMode, WelcomePickerMode::camera);
    ASSERT_EQ(haptics.played().size(), 1u);
    EXPECT_EQ(haptics.played()[0].style, ui::FeedbackGenerator::ImpactStyle::medium);
}

TEST_F(WelcomeViewControllerTest, WithAFrontCameraAShotIsLoggedAsACameraPickAndOpensTheCropFlow) {
    ASSERT_FALSE(qmtest::findPortrait().empty()) << qmtest::missingPortraitMessage();
    // Giving the front camera the portrait file lets the shutter produce a shot.
    pictures.setFrontCamera(qmtest::findPortrait().string());
    tap(*welcome->cameraButton);
    const auto camera = picker();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType(), ui::ImagePickerController::SourceType::camera);
    EXPECT_EQ(camera->cameraDevice(), ui::ImagePickerController::CameraDevice::front);
    EXPECT_EQ(camera->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    tap(*dynamic_cast<ui::CameraScreenView&>(*camera->view()).shutterButton());
    EXPECT_EQ(events("welcome_camera"), 1);
    EXPECT_EQ(events("welcome_gallery"), 0);
    harness.finishBackgroundWork();
    settle();
    EXPECT_TRUE(cropFlow());
}

TEST(WelcomePhotoTest, APhotoIsScaledToFitFourThousandPointsOrKeptAsItIs) {
    qmtest::Harness harness;
    // 4032 × 3024 points: a quarter of that in pixels at scale 0.25.
    const auto big = ui::Image::make(cg::imageFromQImage(QImage(1008, 756, QImage::Format_RGB32)), 0.25);
    const auto fitted = WelcomeViewController::preparedPhoto(big);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->size(), (cg::Size{4000, 3000}));
    EXPECT_EQ(fitted->scale(), 1);
    // 300 × 200 pixels at scale 0.1 is 3000 × 2000 points. That is within 4000, so the size and
    // scale are kept.
    const auto small = ui::Image::make(cg::imageFromQImage(QImage(300, 200, QImage::Format_RGB32)), 0.1);
    const auto kept = WelcomeViewController::preparedPhoto(small);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), (cg::Size{3000, 2000}));
    EXPECT_EQ(kept->scale(), 0.1);
}

TEST(WelcomeArchiveTest, BuildingThePhotoChoiceFromAnArchiveStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ns::Coder coder;
    EXPECT_DEATH(WelcomeViewController{coder}, "Fatal error: init\\(coder:\\) has not been implemented");
}

}  // namespace
}  // namespace qmtest
