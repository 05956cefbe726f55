// The navigation bar above the editor in a window on the X server, photographed
// frame by frame at 25 frames a second while Face's Apply closes its bar: the
// back button ("< Crop") and Save show in place in every frame. Some of the
// frames go to build/snapshots/editor-title-bar-window-apply-*.png.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/app/CropScreenFixture.h"
#include "tests/app/WindowSteps.h"

namespace quillmoren {
namespace {

constexpr cg::Size windowSize{390, 844};

using EditorTitleBarWindowTest = qmtest::CropScreenTest;

TEST_F(EditorTitleBarWindowTest, FaceApplyLeavesTheBackButtonAndSaveInPlaceFrameByFrame) {
    const auto container = resolver->makeCrop(photo, presenter);
    const auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(container->rootViewController);
    const auto crop = std::dynamic_pointer_cast<CropViewController>(navigation->viewControllers().front());
    qmtest::RealWindow real(harness, windowSize, container);
    qmtest::click(real, *crop->nextButton);
    real.advance(1);
    const auto editor = std::dynamic_pointer_cast<EditorViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    qmtest::showCanvas(real, *editor->canvasView);
    const ui::NavigationBar& bar = navigation->navigationBar();
    ASSERT_TRUE(bar.backButton());
    // The bar and the strip above it.
    const cg::Rect barRect = bar.convertTo(bar.bounds(), nullptr);
    const QRect title(0, 0, int(windowSize.width), int(barRect.maxY()));

    // Face, Head, and the head slider dragged to 1.2.
    qmtest::click(real, *editor->toolbar->collectionView->cellForItem({0, 1}));
    real.advance(0.5);
    auto& face = *editor->faceToolbar;
    if (editor->canvasView->renderType != CanvasRenderType::head) {
        qmtest::click(real, *face.collectionView->cellForItem({0, 0}));
        real.advance(0.5);
    }
    auto& head = *face.headSlider;
    const cg::Rect thumb = head.convertTo(head.thumbLayer->frame(), nullptr);
    const cg::Rect track = head.convertTo(head.bounds(), nullptr);
    const double target =
        track.minX() + track.width() * (1.2 - head.minimumValue) / (head.maximumValue - head.minimumValue);
    real.drag({thumb.midX(), thumb.midY()}, {target, thumb.midY()}, 6);
    real.advance(0.5);
    ASSERT_TRUE(editor->canvasView->hasChanges);
    EXPECT_FALSE(bar.rightButton()) << "no Save in a session";

    // Apply, then a frame every 1/25 s while the bars slide.
    qmtest::click(real, *face.applyButton);
    harness.finishBackgroundWork();
    real.waitForPaint();
    std::vector<QImage> frames{real.grab()};
    for (int i = 1; i <= 15; ++i) {
        real.advance(1.0 / 25);
        frames.push_back(real.grab());
    }
    real.advance(0.5);
    ASSERT_TRUE(bar.rightButton()) << "Save is back once the change is applied";
    const QImage rest = real.grab();
    EXPECT_FALSE(qmtest::writeSnapshot(rest, "editor-title-bar-window-apply-rest").empty());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "editor-title-bar-window-apply-%02zu", i);
        if (i % 3 == 0) {
            EXPECT_FALSE(qmtest::writeSnapshot(frames[i], name).empty());
        }
        EXPECT_LT(qmtest::regionDifference(frames[i], title, rest, title), 0.5) << "frame " << i;
    }
    // The bar at rest shows both items: its ends differ from its empty middle.
    const QRect backArea = [&] {
        const cg::Rect r = bar.backButton()->convertTo(bar.backButton()->bounds(), nullptr);
        return QRect(int(r.minX()), int(r.minY()), int(r.width()), int(r.height()));
    }();
    const QRect middle(int(windowSize.width / 2) - backArea.width() / 2, backArea.y(), backArea.width(),
                       backArea.height());
    EXPECT_GT(qmtest::regionDifference(rest, backArea, rest, middle), 2.0);
}

}  // namespace
}  // namespace quillmoren
