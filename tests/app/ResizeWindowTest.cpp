// Windows resized on the X server, as a user dragging a desktop window's edge
// does: the editor (with an edit applied, then with a face control and its
// pending preview shown) and the crop screen, each taken to 600 × 700,
// 320 × 568 and back to 390 × 844. After each resize the photo shows once,
// fitted to the new size at its own shape: the bands beside it are the
// background, and what the fit covers is the photo scaled. Each size is
// written to build/snapshots/resize-*.png.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>
#include <string>

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/Canvas/CanvasGeometry.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/Error.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/Quillmoren/Editor/SliderPoint.h"
#include "tests/app/WindowSteps.h"

namespace quillmoren {
namespace {

constexpr cg::Size portraitWindow{390, 844};
const cg::Size sizes[] = {{600, 700}, {320, 568}, portraitWindow};

// A 300 × 400 photo of smooth colour ramps, so that a scaled copy compares
// closely, with a dark bar across its top quarter: a photo stretched or
// shifted shows it elsewhere.
std::shared_ptr<ui::Image> rampPhoto() {
    const std::size_t width = 300, height = 400;
    std::vector<std::uint8_t> bytes(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[(y * width + x) * 4];
            const bool bar = y >= 90 && y < 110;
            p[0] = std::uint8_t(bar ? 30 : 60 + x * 150 / width);    // blue
            p[1] = std::uint8_t(bar ? 30 : 200 - y * 120 / height);  // green
            p[2] = std::uint8_t(bar ? 30 : 220);                     // red
            p[3] = 255;
        }
    }
    return ui::Image::make(cg::Image::make(
        width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        std::move(bytes)));
}

QRect pixels(const cg::Rect& r) {
    return QRect(int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
}

cg::Rect inWindow(const ui::View& view, const cg::Rect& rect) {
    return view.convertTo(rect, nullptr);
}

std::string sizeName(cg::Size size) {
    return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
}

// How far the part `shown` of the window is from `image` scaled to it.
double differenceFromScaled(const QImage& window, const QRect& shown, const ui::Image& image,
                            const QRect& part = {}) {
    const QImage scaled = cg::toQImage(*image.cgImage())
                              .convertToFormat(QImage::Format_RGB32)
                              .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect inScaled = part.isNull() ? scaled.rect() : part;
    return qmtest::regionDifference(window, inScaled.translated(shown.topLeft()), scaled, inScaled);
}

class ResizeWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const std::string unavailable = qmtest::RealWindow::unavailableReason();
        ASSERT_TRUE(unavailable.empty()) << unavailable;
        // The layers take the window system's scale when they are made.
        ui::Screen::main().setScale(0);
        sdk::AppServices::configure();
    }

    static void dragSlider(qmtest::RealWindow& real, DoubleSlider& slider, float value) {
        real.drag(qmtest::sliderPoint(slider, slider.value), qmtest::sliderPoint(slider, value));
    }

    // The window resized, once the relaid layers' implicit animations have
    // ended and the canvas's frames have reached the screen; written to
    // build/snapshots/ as `name` and the size.
    QImage resizeAndGrab(qmtest::RealWindow& real, EditorViewController& editor, cg::Size size,
                         const std::string& name) {
        real.resize(size);
        real.advance(0.5);
        qmtest::showCanvas(real, *editor.canvasView);
        const QImage shown = real.grab();
        EXPECT_FALSE(qmtest::writeSnapshot(shown, name + sizeName(size)).empty());
        EXPECT_EQ(shown.size(), QSize(int(size.width), int(size.height)));
        return shown;
    }

    // The canvas after a resize: the visible image rectangle is the fit of
    // `image` into the canvas's new size, the window shows `image` there once
    // (the rows `rows` of it: all by default), and the bands beside it are
    // the editor's background.
    void expectPhotoOnceOnTheCanvas(const QImage& window, EditorViewController& editor,
                                    const ui::Image& image, const QRect& rows = {}) {
        CanvasView& canvas = *editor.canvasView;
        const cg::Size box = canvas.bounds().size;
        const cg::Size fitted = aspectFitSize(image.size(), box);
        const cg::Rect fit{(box.width - fitted.width) / 2, (box.height - fitted.height) / 2, fitted.width,
                           fitted.height};
        qmtest::expectNear(canvas.limitFrame(), fit);
        qmtest::expectNear(canvas.bufferView->limitView->frame(), fit);
        const cg::Size drawable = canvas.bufferView->canvasMetalLayer->drawableSize();
        EXPECT_EQ(drawable, (cg::Size{box.width * ui::Screen::main().scale(),
                                      box.height * ui::Screen::main().scale()}));

        const QRect photo = pixels(inWindow(canvas, fit)).adjusted(1, 1, -1, -1);
        EXPECT_LT(differenceFromScaled(window, photo, image, rows), 6.0);
        const QColor background = qmtest::opaqueColour(editor.view()->backgroundColor());
        const QRect area = pixels(inWindow(canvas, canvas.bounds()));
        if (fitted.width < box.width - 6) {
            // Bands left and right; the upper half (the shade above the bar lies lower).
            const int band = photo.left() - area.left();
            const QRect left(area.left() + band / 2 - 1, area.top() + 4, 2, area.height() / 2);
            const QRect right(photo.right() + band / 2, area.top() + 4, 2, area.height() / 2);
            EXPECT_TRUE(qmtest::regionIs(window, left, background));
            EXPECT_TRUE(qmtest::regionIs(window, right, background));
        } else {
            const QRect top(area.left() + 4, area.top() + (photo.top() - area.top()) / 2 - 1,
                            area.width() - 8, 2);
            EXPECT_TRUE(qmtest::regionIs(window, top, background));
        }
    }

    std::shared_ptr<ui::Image> photo = rampPhoto();
};

TEST_F(ResizeWindowTest, TheEditorShowsThePhotoOnceFittedToEachSize) {
    auto global = std::make_shared<HistoryProvider>();
    auto local = std::make_shared<HistoryProvider>();
    global->add(photo);
    auto model =
        std::make_shared<EditorViewModel>(HistoryMode::global, global, local,
                                          std::make_shared<EventProvider>(), std::make_shared<AdProvider>());
    auto editor =
        std::make_shared<EditorViewController>(model, std::make_shared<EditorViewWireframe>(nullptr));
    qmtest::RealWindow real(harness, portraitWindow, editor);
    qmtest::showCanvas(real, *editor->canvasView);

    // An edit applied: the head enlarged, then Apply.
    qmtest::click(real, *editor->toolbar->collectionView->cellForItem({0, 1}));  // Face
    real.advance(0.5);
    dragSlider(real, *editor->faceToolbar->headSlider, 1.3f);
    real.advance(0.2);
    qmtest::click(real, *editor->faceToolbar->applyButton);
    harness.finishBackgroundWork();  // the picture converted for the canvas
    real.advance(1);
    ASSERT_EQ(global->history.size(), 2u);
    const auto applied = global->history.back().image;
    for (const cg::Size size : sizes) {
        SCOPED_TRACE("applied, " + sizeName(size));
        const QImage shown = resizeAndGrab(real, *editor, size, "resize-editor-applied-");
        // The rows above the shade that lies over the canvas's foot.
        const cg::Size fitted = aspectFitSize(photo->size(), editor->canvasView->bounds().size);
        expectPhotoOnceOnTheCanvas(shown, *editor, *applied,
                                   QRect(0, 0, int(fitted.width) - 2, int(fitted.height * 0.7)));
    }

    // The face group open, the head control shown over a released step that
    // is still a preview on the canvas.
    qmtest::click(real, *editor->toolbar->collectionView->cellForItem({0, 1}));
    real.advance(0.5);
    dragSlider(real, *editor->faceToolbar->headSlider, 1.2f);
    real.advance(0.2);
    ASSERT_EQ(local->history.size(), 2u);
    ASSERT_TRUE(editor->canvasView->hasChanges);
    const auto& head = *editor->canvasView->headControl;
    ASSERT_FALSE(head.isHidden());
    for (const cg::Size size : sizes) {
        SCOPED_TRACE("face control, " + sizeName(size));
        const QImage shown = resizeAndGrab(real, *editor, size, "resize-editor-face-");
        // The control's outline lies over the middle: the top fifth of the
        // photo shows the preview, and so does a strip down its left side.
        const cg::Size fitted = aspectFitSize(photo->size(), editor->canvasView->bounds().size);
        const int fifth = int(fitted.height / 5);
        const auto& preview = *local->history.back().image;
        expectPhotoOnceOnTheCanvas(shown, *editor, preview, QRect(0, 0, int(fitted.width) - 2, fifth));
        expectPhotoOnceOnTheCanvas(shown, *editor, preview,
                                   QRect(0, fifth, int(fitted.width / 5), 2 * fifth));
        // The control keeps its place as fractions of the canvas and stays on the photo.
        EXPECT_EQ(head.bounds(), editor->canvasView->bounds());
        const cg::Rect outline = head.contentLayer->frame();
        EXPECT_NEAR(outline.midX(), head.bounds().width() * head.position.x, 1e-6);
        EXPECT_TRUE(head.limitRect().contains({outline.midX(), outline.midY()}));
    }
}

TEST_F(ResizeWindowTest, TheCropScreenFitsThePhotoAndKeepsTheCutAtEachSize) {
    qmtest::FreshPreferences preferences;
    qmtest::ScriptedAds ads;
    ads.script(sdk::AdFormat::interstitial).loadError = sdk::Error{"No fill"};
    auto resolver = std::make_shared<Resolver>();
    struct Presenter : CropViewControllerDelegate {
        void cropViewControllerDidClose(CropViewController&) override {}
    };
    auto presenter = std::make_shared<Presenter>();
    const auto container = resolver->makeCrop(photo, presenter);
    const auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(container->rootViewController);
    const auto crop = std::dynamic_pointer_cast<CropViewController>(navigation->viewControllers().front());
    qmtest::RealWindow real(harness, portraitWindow, container);
    auto& cropView = *crop->cropView;

    // A smaller rectangle, its top left handle dragged in.
    const cg::Rect area = inWindow(cropView, cropView.imageFrame());
    real.drag(area.origin, {area.minX() + 50, area.minY() + 70});
    real.waitForPaint();
    const auto fractionsOfArea = [&] {
        const cg::Rect a = cropView.imageFrame(), g = cropView.gridView->frame();
        return cg::Rect{(g.minX() - a.minX()) / a.width(), (g.minY() - a.minY()) / a.height(),
                        g.width() / a.width(), g.height() / a.height()};
    };
    const cg::Rect grid = fractionsOfArea();
    const auto cut = crop->cropView->croppedImage();
    ASSERT_TRUE(cut);

    for (const cg::Size size : sizes) {
        SCOPED_TRACE(sizeName(size));
        real.resize(size);
        real.advance(0.5);
        const QImage shown = real.grab();
        EXPECT_FALSE(qmtest::writeSnapshot(shown, "resize-crop-" + sizeName(size)).empty());
        // The photo fitted anew into the crop view, less its padding, centred.
        const cg::Size box = cropView.bounds().size;
        const cg::Size fitted = aspectFitSize(photo->size(), {box.width - 20, box.height - 20});
        qmtest::expectNear(
            cropView.imageFrame(),
            {(box.width - fitted.width) / 2, (box.height - fitted.height) / 2, fitted.width, fitted.height});
        // The rectangle keeps its place on the photo, and the cut is the same.
        qmtest::expectNear(fractionsOfArea(), grid, 1e-9);
        const auto again = cropView.croppedImage();
        ASSERT_TRUE(again);
        EXPECT_NEAR(again->size().width, cut->size().width, 1);
        EXPECT_NEAR(again->size().height, cut->size().height, 1);
        // Inside the rectangle the photo shows unshaded, where the fit puts it.
        const QRect photoRect = pixels(inWindow(cropView, cropView.imageFrame()));
        const QRect inside = pixels(inWindow(cropView, cropView.gridView->frame())).adjusted(4, 4, -4, -4);
        EXPECT_LT(differenceFromScaled(shown, photoRect, *photo, inside.translated(-photoRect.topLeft())),
                  6.0);
    }
}

}  // namespace
}  // namespace quillmoren
