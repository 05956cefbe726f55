// The editor screen as the root of a window on the X server, driven by the
// mouse through the window's own input path: Face is clicked, Eye chosen,
// and the eye slider held at 1.3 while the window is photographed to
// build/snapshots/editor-window-eye-held.png.
//
// It edits a generated photo; with QM_PORTRAIT=1 in the environment it edits
// the portrait instead, for a look by hand.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "tests/app/WindowSteps.h"

namespace quillmoren {
namespace {

constexpr cg::Size windowSize{390, 844};

// Rings of colour about the middle with a dark band across: the eye's
// magnifier visibly moves them.
std::shared_ptr<ui::Image> generatedPhoto() {
    const std::size_t width = 300, height = 400;
    std::vector<std::uint8_t> bytes(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const double dx = double(x) - 150, dy = double(y) - 200;
            const int ring = int(std::sqrt(dx * dx + dy * dy)) / 12 % 2;
            std::uint8_t* p = &bytes[(y * width + x) * 4];
            p[0] = std::uint8_t(ring ? 200 : 60);
            p[1] = std::uint8_t(80 + y * 120 / height);
            p[2] = std::uint8_t(ring ? 70 : 220);
            p[3] = 255;
            if (y >= 190 && y < 196) p[0] = p[1] = p[2] = 20;
        }
    }
    return ui::Image::make(cg::Image::make(
        width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        std::move(bytes)));
}

QRect rectOf(const ui::View& view) {
    const cg::Rect r = view.convertTo(view.bounds(), nullptr);
    return QRect(int(r.minX()), int(r.minY()), int(r.width()), int(r.height()));
}

class EditorWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const std::string unavailable = qmtest::RealWindow::unavailableReason();
        ASSERT_TRUE(unavailable.empty()) << unavailable;
        const char* byHand = std::getenv("QM_PORTRAIT");
        if (byHand && std::strcmp(byHand, "1") == 0) {
            const auto portrait = qmtest::RealWindow::portrait();
            ASSERT_TRUE(portrait.problem.empty()) << portrait.problem;
            photo = portrait.photo;
            eyeAt = {163, 255};  // her right eye, as the window shows the portrait
        } else {
            photo = generatedPhoto();
        }
        // The layers take the window system's scale when they are made.
        ui::Screen::main().setScale(0);
        sdk::AppServices::configure();
        global->add(photo);
        model = std::make_shared<EditorViewModel>(HistoryMode::global, global, local,
                                                  std::make_shared<EventProvider>(),
                                                  std::make_shared<AdProvider>());
        editor =
            std::make_shared<EditorViewController>(model, std::make_shared<EditorViewWireframe>(nullptr));
    }

    void show(qmtest::RealWindow& real) { qmtest::showCanvas(real, *editor->canvasView); }

    std::shared_ptr<ui::Image> photo;
    // Where the eye control is dragged to before the slider is used.
    cg::Point eyeAt{170, 300};
    std::shared_ptr<HistoryProvider> global = std::make_shared<HistoryProvider>();
    std::shared_ptr<HistoryProvider> local = std::make_shared<HistoryProvider>();
    std::shared_ptr<EditorViewModel> model;
    std::shared_ptr<EditorViewController> editor;
};

TEST_F(EditorWindowTest, TheEyeSliderHeldAt1_3PreviewsTheEyeAboveTheFaceBar) {
    qmtest::RealWindow real(harness, windowSize, editor);
    show(real);

    qmtest::click(real, *editor->toolbar->collectionView->cellForItem({0, 1}));  // Face
    real.advance(0.5);
    auto& bar = *editor->faceToolbar;
    ASSERT_EQ(bar.superview(), editor->view().get());
    qmtest::click(real, *bar.collectionView->cellForItem({0, 2}));  // Eye
    real.advance(0.5);
    ASSERT_EQ(editor->canvasView->renderType, CanvasRenderType::eye);
    // The control dragged by its body onto the spot to enlarge.
    const auto& control = *editor->canvasView->eyeControl;
    const auto controlCentre = [&] {
        return control.convertTo(cg::Point{control.position.x * control.bounds().width(),
                                           control.position.y * control.bounds().height()},
                                 nullptr);
    };
    real.drag(controlCentre(), eyeAt, 6);
    real.advance(0.2);
    EXPECT_NEAR(controlCentre().x, eyeAt.x, 1.0);
    EXPECT_NEAR(controlCentre().y, eyeAt.y, 1.0);
    show(real);
    const QImage before = real.grab();
    EXPECT_FALSE(qmtest::writeSnapshot(before, "editor-window-eye-chosen").empty());

    // Held: the thumb pressed and moved to 1.3, not let go.
    auto& eye = *bar.eyeSlider;
    const cg::Rect thumb = eye.convertTo(eye.thumbLayer->frame(), nullptr);
    const cg::Rect track = eye.convertTo(eye.bounds(), nullptr);
    const double target =
        track.minX() + track.width() * (1.3 - eye.minimumValue) / (eye.maximumValue - eye.minimumValue);
    real.press({thumb.midX(), thumb.midY()});
    for (int i = 1; i <= 6; ++i) {
        harness.advance(1.0 / 60);
        real.move({thumb.midX() + (target - thumb.midX()) * i / 6, thumb.midY()});
    }
    show(real);
    EXPECT_NEAR(eye.value, 1.3, 0.01);
    EXPECT_TRUE(editor->canvasView->hasChanges);
    const QImage held = real.grab();
    EXPECT_FALSE(qmtest::writeSnapshot(held, "editor-window-eye-held").empty());
    ASSERT_EQ(held.size(), QSize(390, 844));

    // The face bar fills the bottom 163 points in its colour.
    EXPECT_EQ(rectOf(bar), QRect(0, 681, 390, 163));
    double r = 0, g = 0, b = 0, a = 0;
    ui::AssetCatalog::color("app_fgColor")->getRed(r, g, b, a);
    EXPECT_TRUE(qmtest::pixelIs(held, 4, 836, QColor::fromRgbF(float(r), float(g), float(b)), 3));
    // Undo, redo and compare sit on the bar's top and show their icons.
    EXPECT_EQ(rectOf(*editor->undoButton).bottom() + 1, 673);
    EXPECT_EQ(rectOf(*editor->recoverButton).bottom() + 1, 681);
    for (const ui::View* button : std::initializer_list<const ui::View*>{
             editor->undoButton.get(), editor->redoButton.get(), editor->recoverButton.get()}) {
        editor->undoButton->setHidden(button == editor->undoButton.get());
        editor->redoButton->setHidden(button == editor->redoButton.get());
        editor->recoverButton->setHidden(button == editor->recoverButton.get());
        show(real);
        const QImage without = real.grab();
        EXPECT_GT(qmtest::regionDifference(held, rectOf(*button), without, rectOf(*button)), 2.0);
    }
    editor->undoButton->setHidden(false);
    editor->redoButton->setHidden(false);
    editor->recoverButton->setHidden(false);
    // The canvas changed about the eye control and not at the photo's edge.
    const cg::Point centre = controlCentre();
    const QRect middle(int(centre.x) - 30, int(centre.y) - 30, 60, 60);
    EXPECT_GT(qmtest::regionDifference(held, middle, before, middle), 3.0);
    const QRect corner(4, int(editor->canvasView->limitFrame().minY()) + 4, 30, 30);
    EXPECT_LT(qmtest::regionDifference(held, corner, before, corner), 1.0);
    EXPECT_EQ(editor->navigationItem().rightBarButtonItem(), nullptr) << "no Save item in a session";

    real.release({target, thumb.midY()});
    real.advance(0.2);
    EXPECT_EQ(local->history.size(), 2u);
}

}  // namespace
}  // namespace quillmoren
