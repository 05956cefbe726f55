// The whole app from launch in a window on the X server, in-process on the
// virtual clock, driven by the pointer: a new user goes through the splash,
// the three onboarding pages, the consent form, the photo choice, the
// picker (a photo stored on its side with an EXIF orientation), the crop
// screen ("1:1", Next, the interstitial's close), one face session in the
// editor, and the export screen (before and after, Save, the success
// alert, close) back to the editor. A relaunch over the same stores then
// goes straight to the photo choice. Each screen is written to
// build/snapshots/launch-walk-*.png.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QTransform>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/AppDelegate.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/CropViewModel.h"
#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/App/OnboardContentToolsView.h"
#include "Quillmoren/App/OnboardContentViewA.h"
#include "Quillmoren/App/OnboardingViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/App/SplashViewController.h"
#include "Quillmoren/App/WelcomeViewController.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/HistoryProvider.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "Quillmoren/Services/AppConfig.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/UserDefaults.h"
#include "platform/sdk/AdScreen.h"
#include "platform/sdk/ConsentFormScreen.h"
#include "platform/sdk/ScreenButton.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Portrait.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/ScriptedConsent.h"
#include "platform/testing/ShownScreens.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Application.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Photos/ImagePickerController.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/app/WindowSteps.h"

namespace quillmoren {
namespace {

namespace fs = std::filesystem;

// `jpeg` with an APP1 EXIF segment right after its start marker, holding
// only the orientation tag.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("II\x2a\x00\x08\x00\x00\x00", 8);          // little-endian header, IFD at 8
    tiff += QByteArray("\x01\x00", 2);                          // one entry
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);  // orientation, SHORT, one value
    tiff += char(orientation);
    tiff += QByteArray(3, '\0');  // the value's padding
    tiff += QByteArray(4, '\0');  // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The portrait as a camera held on its side stores it: the pixels turned a
// quarter anticlockwise, orientation 6 saying to turn them back.
QByteArray sidewaysPhoto(const QImage& upright) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(upright.transformed(QTransform().rotate(-90))));
    return withExifOrientation(jpeg, 6);
}

QImage pixelsOf(const ui::Image& image) {
    return cg::toQImage(*image.cgImage()).convertToFormat(QImage::Format_RGB32);
}

class LaunchWalkWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const std::string unavailable = qmtest::RealWindow::unavailableReason();
        ASSERT_TRUE(unavailable.empty()) << unavailable;
        const auto portraitPath = qmtest::findPortrait();
        ASSERT_FALSE(portraitPath.empty()) << qmtest::missingPortraitMessage();
        upright = QImage(QString::fromStdString(portraitPath.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(upright.isNull());
        pictures.write("DCIM/IMG_0001.jpg", sidewaysPhoto(upright));
        // The layers take the window system's scale when they are made.
        ui::Screen::main().setScale(0);
        // The window as the app shows it, with the strip along its bottom
        // edge that controls pinned to the safe area keep clear of.
        ui::Screen::main().setSafeAreaInsets(ui::Screen::defaultSafeAreaInsets());
    }
    void TearDown() override {
        real.reset();
        delegate.reset();
        harness.runUntilIdle();
    }

    // A launch over the stores as they are, shown in the real window.
    void launch() {
        real.reset();
        delegate.reset();
        harness.runUntilIdle();
        consent.relaunch();
        delegate = std::make_shared<AppDelegate>();
        delegate->applicationDidFinishLaunching(ui::Application::shared());
        real.emplace(harness, delegate->window);
    }
    ui::Window& window() { return real->window(); }
    // A click on the middle of `view`, through the X server.
    void click(const ui::View& view) { qmtest::click(*real, view); }
    // Lets the editor's canvas frame reach its layer, then the window paint.
    void showCanvas(EditorViewController& editor) { qmtest::showCanvas(*real, *editor.canvasView); }
    // Writes what the window shows now, as the X server holds it.
    QImage picture(const std::string& name) {
        real->waitForPaint();
        const QImage shown = real->grab();
        EXPECT_FALSE(qmtest::writeSnapshot(shown, "launch-walk-" + name).empty()) << name;
        return shown;
    }
    template <class T>
    std::shared_ptr<T> top() {
        return qmtest::topPresented<T>(window());
    }
    const ui::Button& onboardingContinue(std::size_t page) {
        const auto& view = top<OnboardingViewController>()->contentViews.at(page);
        if (page == 0) return *dynamic_cast<OnboardContentViewA&>(*view).continuaButton;
        return *dynamic_cast<OnboardContentToolsView&>(*view).continuaButton;
    }
    // The analytics events among the console lines, in order.
    std::vector<std::string> events() const {
        static const std::set<std::string> names{"welcome_gallery", "welcome_camera", "crop_next",  "home_face",
                                                 "face_head",       "home_Save",      "export_save"};
        std::vector<std::string> found;
        for (const auto& line : harness.lines())
            if (names.count(line)) found.push_back(line);
        return found;
    }
    std::vector<fs::path> albumFiles() const {
        std::vector<fs::path> files;
        if (fs::is_directory(pictures.albumPath()))
            for (const auto& entry : fs::directory_iterator(pictures.albumPath())) files.push_back(entry.path());
        return files;
    }

    qmtest::FreshPreferences preferences;
    qmtest::TemporaryPictures pictures;
    qmtest::ScriptedAds ads;
    qmtest::ScriptedConsent consent;
    QImage upright;
    std::shared_ptr<AppDelegate> delegate;
    std::optional<qmtest::RealWindow> real;
};

TEST_F(LaunchWalkWindowTest, ANewUserGoesFromTheSplashToASavedEditAndARelaunchGoesStraightToThePhotoChoice) {
    launch();
    ASSERT_EQ(window().bounds().size, (cg::Size{390, 844}));
    ASSERT_TRUE(std::dynamic_pointer_cast<SplashViewController>(window().rootViewController()));
    picture("01-splash");

    // The onboarding, page by page.
    real->advance(3.0);
    ASSERT_TRUE(std::dynamic_pointer_cast<WelcomeViewController>(window().rootViewController()));
    ASSERT_TRUE(top<OnboardingViewController>());
    picture("02-onboarding-1");
    for (std::size_t page = 0; page < 2; ++page) {
        click(onboardingContinue(page));
        real->advance(1.0);
        picture(page == 0 ? "03-onboarding-2" : "04-onboarding-3");
    }
    EXPECT_TRUE(consent.record().updateRequests.empty());
    click(onboardingContinue(2));
    real->advance(1.0);
    EXPECT_FALSE(top<OnboardingViewController>());

    // The consent form, over the photo choice; the ads start once it is answered.
    real->advance(1.0);
    const auto form = top<sdk::ConsentFormScreen>();
    ASSERT_TRUE(form);
    picture("05-consent-form");
    EXPECT_TRUE(ads.record().starts.empty());
    click(*form->consentButton());
    real->advance(1.0);
    EXPECT_EQ(ads.record().starts.size(), 1u);
    const auto welcome = std::dynamic_pointer_cast<WelcomeViewController>(window().rootViewController());
    ASSERT_EQ(welcome->presentedViewController(), nullptr);
    picture("06-photo-choice");

    // The picker shows the sideways photo; picked, it reaches the crop screen upright.
    click(*welcome->galleryButton);
    real->advance(1.0);
    const auto picker = top<ui::ImagePickerController>();
    ASSERT_TRUE(picker);
    auto& library = dynamic_cast<ui::PhotoLibraryScreenView&>(*picker->view());
    harness.finishBackgroundWork();  // the folder listed and the thumbnail made, off the main thread
    ASSERT_EQ(library.grid()->count(), 1u);
    picture("07-picker");
    click(*library.grid()->tileAt(0));
    harness.finishBackgroundWork();  // decoded, then turned upright
    real->advance(1.5);
    const auto container = top<AdViewController>();
    ASSERT_TRUE(container);
    const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(container->rootViewController);
    const auto crop = std::dynamic_pointer_cast<CropViewController>(navigation->topViewController());
    ASSERT_TRUE(crop);
    const auto& photo = crop->model->originalImage;
    ASSERT_EQ(photo->imageOrientation(), ui::Image::Orientation::up);
    const QImage cropped = pixelsOf(*photo);
    ASSERT_EQ(cropped.size(), upright.size()) << "upright: as wide as the portrait";
    EXPECT_LT(qmtest::regionDifference(cropped, cropped.rect(), upright, upright.rect()), 6.0);

    // "1:1", then Next: the interstitial first, the editor once it is closed.
    click(*crop->collectionView->cellForItem({0, 1}));
    real->advance(0.5);
    ASSERT_TRUE(crop->model->selectedItem);
    EXPECT_EQ(crop->model->selectedItem->type, CropType::aspect_1_1);
    picture("08-crop-1-1");
    click(*crop->nextButton);
    real->advance(1.0);
    const auto ad = qmtest::ScriptedAds::shownAd(window());
    ASSERT_TRUE(ad);
    picture("09-interstitial");
    click(*ad->closeButton());
    real->advance(1.0);
    const auto editor = std::dynamic_pointer_cast<EditorViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    showCanvas(*editor);
    picture("10-editor");
    const auto lastAd = ns::UserDefaults::standard()->date(AppConfig::lastAdExecutionKey);
    ASSERT_TRUE(lastAd) << "the interstitial's close is recorded";

    // One face session: Face, the head slider dragged, Apply.
    click(*editor->toolbar->collectionView->cellForItem({0, 1}));
    real->advance(0.5);
    auto& head = *editor->faceToolbar->headSlider;
    const auto sliderPoint = [&](float value) {
        const cg::Rect b = head.bounds();
        const double t = (double(value) - head.minimumValue) / (double(head.maximumValue) - head.minimumValue);
        return head.convertTo(cg::Point{b.minX() + b.width() * t, b.midY()}, nullptr);
    };
    real->drag(sliderPoint(head.value), sliderPoint(1.2f));
    real->advance(0.5);
    click(*editor->faceToolbar->applyButton);
    harness.finishBackgroundWork();  // the picture converted for the canvas
    real->advance(1.0);
    const auto& global = *delegate->resolver->globalHistoryProvider;
    ASSERT_EQ(global.history.size(), 2u);

    // Undo shows the photo again once its picture is converted; redo the edit.
    click(*editor->undoButton);
    harness.finishBackgroundWork();
    real->advance(0.5);
    ASSERT_EQ(global.currentIndex, 0);
    EXPECT_EQ(editor->canvasView->relevantImage(), global.history[0].image);
    showCanvas(*editor);
    picture("11a-editor-undone");
    click(*editor->redoButton);
    harness.finishBackgroundWork();
    real->advance(0.5);
    ASSERT_EQ(global.currentIndex, 1);
    EXPECT_EQ(editor->canvasView->relevantImage(), global.history[1].image);

    const auto save = navigation->navigationBar().rightButton();
    ASSERT_TRUE(save);
    showCanvas(*editor);
    picture("11-editor-applied");

    // The export screen: before and after, Save, "Success", "OK", close.
    click(*save);
    real->advance(1.0);
    const auto exportNavigation = top<ui::NavigationController>();
    ASSERT_TRUE(exportNavigation);
    const auto exportScreen = std::dynamic_pointer_cast<ExportViewController>(exportNavigation->topViewController());
    ASSERT_TRUE(exportScreen);
    click(*exportScreen->beforeAfterButton);
    real->advance(0.5);
    const QImage exported = picture("12-export-before-after");
    // Share ends above the window's last rows, which show the background.
    const cg::Rect share = exportScreen->shareButton->convertTo(exportScreen->shareButton->bounds(), nullptr);
    const double strip = ui::Screen::defaultSafeAreaInsets().bottom;
    EXPECT_EQ(share.maxY(), 844 - strip);
    const QRect below(int(share.minX()), int(share.maxY()) + 1, int(share.width()), int(strip) - 1);
    EXPECT_TRUE(
        qmtest::regionIs(exported, below, qmtest::opaqueColour(exportScreen->view()->backgroundColor())));
    const QRect border(int(share.minX()) + 20, int(share.maxY()) - 1, int(share.width()) - 40, 1);
    EXPECT_TRUE(qmtest::regionHas(exported, border,
                                  qmtest::opaqueColour(ui::AssetCatalog::color("app_acColor")), 0.9));
    click(*exportScreen->saveButton);
    qmtest::TemporaryPictures::finishWrites();
    real->advance(1.0);
    const auto alert = top<ui::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Success");
    picture("13-success");
    ASSERT_EQ(alert->actions().at(0)->title(), "OK");
    click(*alert->actionButtons().at(0));
    real->advance(1.0);
    EXPECT_FALSE(top<ui::AlertController>());
    click(*exportNavigation->navigationBar().leftButton());
    real->advance(1.0);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_EQ(editor->view()->window(), &window());
    showCanvas(*editor);
    picture("14-back-in-editor");

    EXPECT_EQ(events(), (std::vector<std::string>{"welcome_gallery", "crop_next", "home_face", "face_head",
                                                  "home_Save", "export_save"}));
    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    EXPECT_EQ(QImage(QString::fromStdString(files[0].string())).convertToFormat(QImage::Format_RGB32),
              pixelsOf(*global.history.at(std::size_t(global.currentIndex)).image));

    // A relaunch over the same stores: no onboarding, no form, the pacing kept.
    const std::size_t formsShown = consent.record().formsShown.size();
    launch();
    real->advance(3.0);
    real->advance(2.0);
    ASSERT_TRUE(std::dynamic_pointer_cast<WelcomeViewController>(window().rootViewController()));
    EXPECT_EQ(window().rootViewController()->presentedViewController(), nullptr);
    EXPECT_EQ(consent.record().formsShown.size(), formsShown);
    EXPECT_EQ(ads.record().starts.size(), 2u);
    EXPECT_EQ(ns::UserDefaults::standard()->date(AppConfig::lastAdExecutionKey), lastAd);
    picture("15-relaunch");
}

}  // namespace
}  // namespace quillmoren
