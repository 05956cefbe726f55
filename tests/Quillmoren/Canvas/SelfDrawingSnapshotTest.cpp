// One frame of each kind of self-drawing renderer on a small portrait,
// written to snapshots/self-drawing-<kind>.png of the build folder.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "Quillmoren/Canvas/SelfDrawing/CanvasRendererController.h"
#include "Quillmoren/Canvas/Utility.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/Textures.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "tests/Quillmoren/Canvas/SelfDrawingTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

class SelfDrawingSnapshotTest : public qmtest::HarnessTest {
protected:
    SelfDrawingSnapshotTest() {
        // The portrait asset at half scale: 195 × 260 pixels, bottom-up.
        ui::Screen::main().setScale(0.5);
        portrait = Utility::makeTexture(ui::AssetCatalog::image("main-portrait-original"), device);
        // The frame is 390 × 520 in points, and at scale 0.5 that makes the drawable 195 × 260
        // pixels, the size the test asserts before it shoots anything.
        view = std::make_shared<mtk::View>(cg::Rect(0, 0, 390, 520), device);
        // While paused, the view draws only on explicit draw() calls, so each shot controls
        // exactly how many frames run.
        view->setPaused(true);
        // Every renderer that shoot() wires to this source is handed the portrait each time it
        // asks.
        source->current = portrait;
    }

    // Draws `frames` frames with `renderer` and writes what the view shows.
    QImage shoot(const std::shared_ptr<Renderer>& renderer, const std::string& kind, int frames = 1) {
        renderer->dataSource = source;
        // Each shot replaces the view's delegate, so only the renderer passed in draws the frames
        // that follow.
        view->setDelegate(renderer);
        for (int i = 0; i < frames; ++i) view->draw();
        // The wait lets every committed frame finish before its result is read back, so the read
        // shows the last frame and not one still on the GPU.
        qmtest::finishGpuWork(*device);
        const auto shown = view->metalLayer()->presentedTexture();
        // With nothing presented, the result is a null QImage, which the plain case asserts
        // against.
        if (!shown) return {};
        const Bytes bytes = qmtest::textureBytes(*shown);
        // QImage only wraps the bytes without owning them, and those bytes die when shoot()
        // returns; copy() gives the image its own pixels.
        const QImage image = QImage(bytes.data(), int(shown->width()), int(shown->height()), QImage::Format_ARGB32).copy();
        // An empty result from writeSnapshot fails the test, but the image is still returned for
        // comparison.
        EXPECT_FALSE(qmtest::writeSnapshot(image, "self-drawing-" + kind).empty());
        return image;
    }

    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
    std::shared_ptr<mtl::Texture> portrait;
    std::shared_ptr<mtk::View> view;
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
};

TEST_F(SelfDrawingSnapshotTest, OneFrameOfEachKind) {
    ASSERT_TRUE(portrait);
    ASSERT_EQ(view->drawableSize(), (cg::Size{195, 260}));

    // The unchanged portrait is the baseline, and each later EXPECT_NE shows that the renderer's
    // effect altered the picture.
    const QImage plain = shoot(Renderer::make<Renderer>(*view), "plain");
    ASSERT_FALSE(plain.isNull());

    auto head = Renderer::make<HeadRenderer>(*view);
    head->touchPoint = {0.5, 0.45};
    head->touchRadius = 0.2;
    head->strength = 0.3;
    // Without hasChanges, the frame would show the source with no head change applied.
    head->hasChanges = true;
    EXPECT_NE(shoot(head, "single-change-head"), plain);

    auto adjust = Renderer::make<AdjustRenderer>(*view);
    adjust->_saturationFactor = 1.8;
    adjust->_contrastFactor = 1.3;
    adjust->hasChanges = true;
    EXPECT_NE(shoot(adjust, "single-change-adjust"), plain);

    auto grow = Renderer::make<GrowRenderer>(*view);
    grow->touchPoint = {0.41, 0.41};
    grow->touchRadius = 0.1;
    grow->strength = 1;
    // This renderer is switched on by shouldApplyEffect rather than hasChanges.
    grow->shouldApplyEffect = true;
    EXPECT_NE(shoot(grow, "brush-grow"), plain);

    // Two pushes of the mouth's corner up and to the right, accumulated.
    auto move = Renderer::make<MoveRenderer>(*view);
    move->touchPoint = {0.6, 0.57};
    move->touchRadius = 0.08;
    // 195 / 260 = 0.75, the drawable's width over its height.
    move->aspectRatio = 195.0f / 260.0f;
    // Each call sets the same offset and flags a change, so each flagged frame adds one more push.
    const auto push = [&] {
        move->_translation = {0.02, -0.03};
        move->hasChanges = true;
    };
    move->dataSource = source;
    view->setDelegate(move);
    // The first frame shows the portrait before any push, and the frame at the next draw applies
    // the first push. The second push is drawn by shoot's single frame, which sets the same source
    // and delegate again.
    view->draw();
    push();
    view->draw();
    push();
    EXPECT_NE(shoot(move, "move"), plain);
}

}  // namespace
}  // namespace qmtest
