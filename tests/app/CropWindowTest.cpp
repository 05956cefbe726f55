// The crop flow in a window on the X server, on the portrait: a real drag of
// the rectangle's top left handle, Ctrl + wheel zooming the photo, a real
// drag inside the rectangle panning it, and a click on Next opening the
// editor on the cut. Each stage is written to build/snapshots/.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "platform/ns/UserDefaults.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/Error.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "tests/app/CropScreenFixture.h"
#include "tests/app/WindowSteps.h"

namespace quillmoren {
namespace {

constexpr cg::Size windowSize{390, 844};

// How far `after` is from `before` darkened by black at 0.4, channel by channel.
int shadeError(const QColor& before, const QColor& after) {
    return std::max({std::abs(after.red() - before.red() * 6 / 10),
                     std::abs(after.green() - before.green() * 6 / 10),
                     std::abs(after.blue() - before.blue() * 6 / 10)});
}

class CropWindowTest : public qmtest::CropScreenTest {
protected:
    void write(const QImage& image, const std::string& name) {
        EXPECT_FALSE(qmtest::writeSnapshot(image, "crop-window-" + name).empty()) << name;
    }
    static QPoint pixel(cg::Point point) { return {static_cast<int>(point.x), static_cast<int>(point.y)}; }
};

TEST_F(CropWindowTest, AHandleDragAZoomAPanAndNextThroughTheXServer) {
    const auto container = resolver->makeCrop(photo, presenter);
    const auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(container->rootViewController);
    const auto crop = std::dynamic_pointer_cast<CropViewController>(navigation->viewControllers().front());
    qmtest::RealWindow real(harness, windowSize, container);
    auto& cropView = *crop->cropView;
    const auto inWindow = [&](const cg::Rect& rect) { return cropView.convertTo(rect, nullptr); };
    const cg::Rect area = inWindow(cropView.imageFrame());
    ASSERT_GT(area.width(), 300);

    const QImage opened = real.grab();
    write(opened, "1-opened");
    ASSERT_EQ(opened.size(), QSize(390, 844));
    // "Free" over the whole photo: only the margin around it is shaded.
    QColor background;
    {
        double r = 0, g = 0, b = 0, a = 0;
        ui::AssetCatalog::color("app_fgColor")->getRed(r, g, b, a);
        background = QColor::fromRgbF(float(r), float(g), float(b));
    }
    const cg::Point margin{area.midX(), (inWindow(cropView.bounds()).minY() + area.minY()) / 2};
    EXPECT_LE(shadeError(background, opened.pixelColor(pixel(margin))), 3);

    // The top left handle, dragged 60 right and 80 down, through the X server.
    real.drag(area.origin, {area.minX() + 60, area.minY() + 80});
    real.waitForPaint();
    const cg::Rect grid = inWindow(cropView.gridView->frame());
    EXPECT_NEAR(grid.minX(), area.minX() + 60, 1e-6);
    EXPECT_NEAR(grid.minY(), area.minY() + 80, 1e-6);
    EXPECT_NEAR(grid.maxX(), area.maxX(), 1e-6);
    EXPECT_NEAR(grid.maxY(), area.maxY(), 1e-6);
    const QImage resized = real.grab();
    write(resized, "2-handle-dragged");
    // The photo left of the rectangle is now shaded; inside it is not.
    const cg::Point cutAway{area.minX() + 30, area.midY()}, kept{grid.midX() + 17, grid.midY() + 23};
    EXPECT_LE(shadeError(opened.pixelColor(pixel(cutAway)), resized.pixelColor(pixel(cutAway))), 3);
    EXPECT_EQ(resized.pixelColor(pixel(kept)), opened.pixelColor(pixel(kept)));

    // Ctrl + wheel zooms the photo under the rectangle to 2.
    real.ctrlWheel({grid.midX(), grid.midY()}, 4);
    real.advance(ui::Window::zoomBurstTimeout + 0.05);
    EXPECT_DOUBLE_EQ(cropView.scrollView->zoomScale(), 2);

    // A drag inside the rectangle, away from its handles, pans the photo
    // and leaves the rectangle where it is.
    const cg::Point offset = cropView.scrollView->contentOffset();
    real.drag({grid.midX(), grid.midY()}, {grid.midX() + 40, grid.midY() + 30});
    real.advance(1);
    const cg::Point panned = cropView.scrollView->contentOffset();
    EXPECT_LT(panned.x, offset.x - 20);
    EXPECT_LT(panned.y, offset.y - 10);
    EXPECT_EQ(inWindow(cropView.gridView->frame()), grid);
    const QImage zoomed = real.grab();
    write(zoomed, "3-zoomed-and-panned");
    EXPECT_LE(shadeError(background, zoomed.pixelColor(pixel(margin))), 3);  // the photo stays in its area

    // Next, clicked: the editor comes onto the crop screen's navigation stack.
    const cg::Rect next = crop->nextButton->convertTo(crop->nextButton->bounds(), nullptr);
    real.press({next.midX(), next.midY()});
    real.release({next.midX(), next.midY()});
    real.advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    const auto editor = std::dynamic_pointer_cast<EditorViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    ASSERT_EQ(resolver->globalHistoryProvider->history.size(), 1u);
    // The cut: what the rectangle covered of the photo at zoom 2, rounded
    // out to whole pixels.
    const auto cut = resolver->globalHistoryProvider->history[0].image;
    EXPECT_NEAR(cut->size().width, grid.width() / 2 * photo->size().width / area.width(), 2);
    EXPECT_NEAR(cut->size().height, grid.height() / 2 * photo->size().height / area.height(), 2);
    // The editor's first frame reaches its canvas, then the window paints it.
    qmtest::showCanvas(real, *editor->canvasView);
    const QImage shown = real.grab();
    write(shown, "4-editor");
    EXPECT_LT(qmtest::regionDifference(shown, shown.rect(), real.window().snapshot(), shown.rect()), 1.0);
    EXPECT_GT(qmtest::regionDifference(shown, shown.rect(), zoomed, zoomed.rect()), 5.0);
    // Its main bar stands where the strip of formats was.
    const auto& bar = *editor->toolbar;
    EXPECT_FALSE(bar.isHidden());
    EXPECT_GT(bar.convertTo(bar.bounds(), nullptr).minY(), area.maxY());
}

}  // namespace
}  // namespace quillmoren
