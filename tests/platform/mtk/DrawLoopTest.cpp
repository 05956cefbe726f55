// The Metal view's own frames: when its delegate draws, and the drawable and
// pass each frame draws into.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/mtk/View.h"
#include "platform/testing/DrawableHold.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Textures.h"
#include "platform/ui/Window.h"

namespace {

class FrameRecorder : public mtk::ViewDelegate {
public:
    void drawableSizeWillChange(mtk::View&, cg::Size) override {}
    void draw(mtk::View& view) override {
        ++frames;
        if (onDraw) onDraw(view);
    }
    int frames = 0;
    std::function<void(mtk::View&)> onDraw;
};

class DrawLoopTest : public qmtest::HarnessTest {
protected:
    ~DrawLoopTest() override { device->holdCommandBuffersForTesting(false); }

    // A 10 × 10 point view (30 × 30 pixels) in a window, its loop as set
    // before it joins.
    std::shared_ptr<mtk::View> viewInWindow(const std::function<void(mtk::View&)>& setUp = {}) {
        auto view = std::make_shared<mtk::View>(cg::Rect(0, 0, 10, 10), device);
        view->setDelegate(recorder);
        if (setUp) setUp(*view);
        window->addSubview(view);
        return view;
    }

    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect(0, 0, 40, 40));
    std::shared_ptr<FrameRecorder> recorder = std::make_shared<FrameRecorder>();
};

TEST_F(DrawLoopTest, TheLoopDrawsAtThePreferredRateOnlyWhileItRunsShownInAWindow) {
    auto view = viewInWindow();
    EXPECT_EQ(view->preferredFramesPerSecond(), 60);
    harness.advance(1);
    EXPECT_EQ(recorder->frames, 60);

    recorder->frames = 0;
    view->setPreferredFramesPerSecond(30);
    harness.advance(1);
    EXPECT_EQ(recorder->frames, 30);

    recorder->frames = 0;
    view->setPaused(true);
    harness.advance(1);
    EXPECT_EQ(recorder->frames, 0);
    view->draw();  // an explicit frame draws at once
    EXPECT_EQ(recorder->frames, 1);

    // Running again, but hidden (or in a hidden superview), or out of the window: nothing.
    recorder->frames = 0;
    view->setPreferredFramesPerSecond(60);
    view->setPaused(false);
    view->setHidden(true);
    harness.advance(1);
    auto holder = std::make_shared<ui::View>(cg::Rect(0, 0, 20, 20));
    window->addSubview(holder);
    holder->addSubview(view);
    view->setHidden(false);
    holder->setHidden(true);
    harness.advance(1);
    view->removeFromSuperview();
    harness.advance(1);
    EXPECT_EQ(recorder->frames, 0);
    // A hidden superview shown again brings the frames back.
    holder->addSubview(view);
    holder->setHidden(false);
    harness.advance(0.5);
    EXPECT_EQ(recorder->frames, 30);
}

TEST_F(DrawLoopTest, MarksInOneTurnMakeOneFrameInALaterTurn) {
    auto view = viewInWindow([](mtk::View& v) { v.setEnableSetNeedsDisplay(true); });
    harness.advance(1);
    EXPECT_EQ(recorder->frames, 0);  // no loop
    view->setNeedsDisplay();
    view->setNeedsDisplay();
    view->setNeedsDisplay();
    EXPECT_EQ(recorder->frames, 0);
    harness.runUntilIdle();
    EXPECT_EQ(recorder->frames, 1);
    EXPECT_EQ(view->layer()->contents(), nullptr);  // the display pass leaves the contents to the GPU
    view->setNeedsDisplay();
    harness.advance(1);
    EXPECT_EQ(recorder->frames, 2);
}

TEST_F(DrawLoopTest, AFrameKeepsOneDrawableWhoseDescriptorClearsToTheClearColour) {
    auto view = viewInWindow([](mtk::View& v) { v.setPaused(true); });
    EXPECT_EQ(view->drawableSize(), (cg::Size{30, 30}));
    view->setClearColor({1, 0, 0, 1});
    auto queue = device->makeCommandQueue();
    std::vector<std::shared_ptr<ca::MetalDrawable>> drawables;
    recorder->onDraw = [&](mtk::View& v) {
        const auto drawable = v.currentDrawable();
        ASSERT_TRUE(drawable);
        EXPECT_EQ(v.currentDrawable(), drawable);  // the same object throughout
        const auto pass = v.currentRenderPassDescriptor();
        ASSERT_TRUE(pass);
        EXPECT_EQ(pass->colorAttachments[0].texture, drawable->texture());
        EXPECT_EQ(pass->colorAttachments[0].loadAction, mtl::LoadAction::clear);
        EXPECT_EQ(pass->colorAttachments[0].storeAction, mtl::StoreAction::store);
        auto commandBuffer = queue->makeCommandBuffer();
        commandBuffer->makeRenderCommandEncoder(*pass)->endEncoding();
        commandBuffer->present(drawable);
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        drawables.push_back(drawable);
    };
    view->draw();
    view->draw();
    ASSERT_EQ(drawables.size(), 2u);
    EXPECT_NE(drawables[0], drawables[1]);  // a new one at the next frame
    EXPECT_EQ(qmtest::texturePixel(*view->metalLayer()->presentedTexture(), 15, 15),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));  // red, B G R A

    // Outside any drawable: no size, no drawable, no descriptor.
    view->setFrame(cg::Rect(0, 0, 0, 10));
    recorder->onDraw = [](mtk::View& v) {
        EXPECT_FALSE(v.currentDrawable());
        EXPECT_FALSE(v.currentRenderPassDescriptor());
    };
    view->draw();
}

TEST_F(DrawLoopTest, FramesNeverOverlapAndTheDelegateLivesThroughItsCall) {
    auto view = viewInWindow([](mtk::View& v) { v.setPaused(true); });
    std::weak_ptr<FrameRecorder> weak = recorder;
    recorder->onDraw = [&](mtk::View& v) {
        v.draw();         // a frame asked for inside a frame is not drawn
        recorder.reset();  // the delegate's last owner lets go mid-call
    };
    view->draw();
    EXPECT_TRUE(weak.expired());
    view->draw();  // no delegate now: nothing happens
}

TEST_F(DrawLoopTest, AFrameWaitsForADrawableInFlightButNotForOneHeldAside) {
    auto view = viewInWindow([](mtk::View& v) { v.setPaused(true); });
    auto queue = device->makeCommandQueue();
    device->holdCommandBuffersForTesting(true);
    // Every drawable of the pool presented by a buffer the GPU holds.
    for (int i = 0; i < ca::MetalLayer::maximumDrawableCount; ++i) {
        auto commandBuffer = queue->makeCommandBuffer();
        commandBuffer->present(view->metalLayer()->nextDrawable());
        commandBuffer->commit();
    }
    EXPECT_FALSE(view->metalLayer()->nextDrawable());
    std::shared_ptr<ca::MetalDrawable> got;
    std::thread gpu([&] { device->releaseHeldCommandBuffersForTesting(); });
    recorder->onDraw = [&](mtk::View& v) { got = v.currentDrawable(); };
    view->draw();
    gpu.join();
    EXPECT_TRUE(got);
    got.reset();

    device->holdCommandBuffersForTesting(false);
    qmtest::finishGpuWork(*device);
    qmtest::DrawableHold hold(*view->metalLayer());
    view->draw();  // returns: nothing on the GPU will give one back
    EXPECT_FALSE(got);
}

}  // namespace
