// The Metal canvas in a window on the X server, showing the portrait and
// driven as the editor drives it: Ctrl + wheel zooms about the pointer, a
// mouse drag pans and springs back at the photo's edge, the head control is
// dragged and its preview rendered, and a move-brush stroke sends the loupe
// to the other corner. Each stage is written to build/snapshots/.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/app/WindowSteps.h"
#include "tests/Quillmoren/Canvas/EditorDouble.h"

namespace {

using qmtest::EditorDouble;
using quillmoren::CanvasView;
using quillmoren::ToolType;

constexpr cg::Size windowSize{390, 600};

class CanvasWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const auto portrait = qmtest::RealWindow::portrait();
        ASSERT_TRUE(portrait.problem.empty()) << portrait.problem;
        photo = portrait.photo;
        // The layers take the window system's scale when they are made.
        ui::Screen::main().setScale(0);
        canvas = CanvasView::make();
        editor = EditorDouble::make(canvas);
        host->setBackgroundColor(ui::Color::black());
        host->addSubview(canvas);
    }

    void write(const QImage& image, const std::string& name) {
        EXPECT_FALSE(qmtest::writeSnapshot(image, "canvas-window-" + name).empty()) << name;
    }

    void show(qmtest::RealWindow& real) { qmtest::showCanvas(real, *canvas); }

    std::shared_ptr<ui::Image> photo;
    std::shared_ptr<ui::View> host = std::make_shared<ui::View>();
    std::shared_ptr<CanvasView> canvas;
    std::shared_ptr<EditorDouble> editor;
};

TEST_F(CanvasWindowTest, ZoomPanHeadPreviewAndAMoveStrokeWithTheLoupe) {
    qmtest::RealWindow real(harness, windowSize, host);
    canvas->setFrame({{}, windowSize});
    canvas->setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    editor->open(photo);
    show(real);
    const QImage start = real.grab();
    write(start, "1-portrait");
    // 512 × 600 fitted into 390 × 600: 390 × 457 between black bands.
    const cg::Rect shown = canvas->limitFrame();
    EXPECT_NEAR(shown.minY(), (600 - 600 * 390.0 / 512) / 2, 1e-9);
    EXPECT_EQ(start.pixelColor(195, 20), QColor(Qt::black));
    EXPECT_NE(start.pixelColor(195, 300), QColor(Qt::black));

    // Ctrl + wheel: four notches double the zoom about the pointer.
    real.ctrlWheel({120, 200}, 4);
    real.advance(ui::Window::zoomBurstTimeout + 0.05);
    EXPECT_DOUBLE_EQ(canvas->scrollView->zoomScale(), 2);
    const QImage zoomed = real.grab();
    write(zoomed, "2-zoomed-about-120-200");
    // What lay about the pointer now fills the window, twice as large.
    const QImage expected =
        start.copy(60, 100, 195, 300).scaled(390, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(qmtest::regionDifference(zoomed, zoomed.rect(), expected, expected.rect()), 14.0);
    // The photo's rectangle is where the limit view shows it.
    const auto& limitView = *canvas->bufferView->limitView;
    const cg::Rect onScreen = limitView.convertTo(limitView.bounds(), canvas.get());
    EXPECT_NEAR(canvas->limitFrame().minX(), onScreen.minX(), 1e-6);
    EXPECT_NEAR(canvas->limitFrame().minY(), onScreen.minY(), 1e-6);

    // A drag towards the bottom right pulls the photo's top-left corner past
    // the canvas's; released, it springs back to the photo's edge.
    real.press({100, 100});
    for (int i = 1; i <= 8; ++i) {
        harness.advance(1.0 / 60);
        real.move({100.0 + 30 * i, 100.0 + 40 * i});
    }
    show(real);
    EXPECT_GT(canvas->limitFrame().minX(), 0);
    EXPECT_GT(canvas->limitFrame().minY(), 0);
    const QImage pulled = real.grab();
    write(pulled, "3-pulled-past-the-corner");
    EXPECT_EQ(pulled.pixelColor(3, 300), QColor(Qt::black));
    harness.advance(0.2);
    real.release({340, 420});
    real.advance(1.5);
    EXPECT_NEAR(canvas->limitFrame().minX(), 0, 1e-6);
    EXPECT_NEAR(canvas->limitFrame().minY(), 0, 1e-6);
    const QImage home = real.grab();
    write(home, "4-sprung-back-to-the-photos-corner");
    EXPECT_NE(home.pixelColor(3, 3), QColor(Qt::black));

    // The head tool at zoom 1: the control dragged up, then a preview.
    canvas->scrollView->setZoomScale(1);
    editor->choose(ToolType::head);
    show(real);
    real.drag({195, 300}, {195, 240}, 6);
    EXPECT_NEAR(canvas->headControl->position.y, 240.0 / 600, 1e-6);
    const QImage before = real.grab();
    write(before, "5-head-control-dragged");
    editor->slide(1.4);
    show(real);
    const QImage preview = real.grab();
    write(preview, "6-head-preview-at-1.4");
    // Inside the circle the picture grew; far from it nothing changed.
    EXPECT_GT(qmtest::regionDifference(preview, QRect(165, 210, 60, 60), before, QRect(165, 210, 60, 60)), 4.0);
    EXPECT_LT(qmtest::regionDifference(preview, QRect(20, 440, 60, 60), before, QRect(20, 440, 60, 60)), 1.0);
    editor->release();

    // A move stroke from the middle into the top-left corner: the loupe
    // starts there and moves to the top right while the brush is under it.
    editor->choose(ToolType::move);
    show(real);
    const std::size_t history = editor->local->history.size();
    real.press({250, 300});
    show(real);
    EXPECT_FALSE(canvas->mirrorMetalLayer->isHidden());
    EXPECT_EQ(canvas->mirrorMetalLayer->frame().minX(), 5);
    const QImage loupeLeft = real.grab();
    write(loupeLeft, "7-loupe-top-left");
    for (int i = 1; i <= 8; ++i) {
        harness.advance(1.0 / 60);
        real.move({250.0 - 25 * i, 300.0 - 30 * i});
    }
    real.advance(0.4);
    show(real);
    EXPECT_EQ(canvas->mirrorMetalLayer->frame().minX(), 265);
    const QImage loupeRight = real.grab();
    write(loupeRight, "8-loupe-jumped-to-the-top-right");
    // Its white border now frames the top-right corner.
    EXPECT_EQ(loupeRight.pixelColor(266, 60), QColor(Qt::white));
    EXPECT_NE(loupeLeft.pixelColor(266, 60), QColor(Qt::white));
    real.release({50, 60});
    show(real);
    EXPECT_TRUE(canvas->mirrorMetalLayer->isHidden());
    EXPECT_EQ(editor->local->history.size(), history + 1);
    write(real.grab(), "9-stroke-committed");
}

}  // namespace
