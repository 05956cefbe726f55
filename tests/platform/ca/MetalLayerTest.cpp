/*
 * Tests a layer that hands out drawables backed by a pool of textures, sizes them as bounds times
 * contents scale, and turns each presented texture into its contents image. Each test builds a
 * layer with makeLayer, takes drawables with nextDrawable and presents them through presentEmpty.
 * A presented texture becomes the layer's contents only after harness.runUntilIdle runs. The last
 * test installs a texture-refusal hook on the shared system device and removes it again.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/ca/MetalLayer.h"
#include "platform/cg/Image.h"
#include "platform/testing/Harness.h"

namespace {

class MetalLayerTest : public qmtest::HarnessTest {
protected:
    // The layer gets its device before its bounds. With bounds 100 × 50 at scale 2, the drawable
    // size comes out as 200 × 100.
    std::shared_ptr<ca::MetalLayer> makeLayer(double width, double height, double scale) {
        auto layer = std::make_shared<ca::MetalLayer>();
        layer->setDevice(mtl::Device::systemDefault());
        layer->setContentsScale(scale);
        layer->setBounds({0, 0, width, height});
        return layer;
    }

    // Presents through a command buffer, drawing nothing.
    static void presentEmpty(const std::shared_ptr<ca::MetalDrawable>& drawable) {
        // Waiting for completion means the present has happened before callers check presentCount
        // or presentedTexture.
        auto commandBuffer = mtl::Device::systemDefault()->makeCommandQueue()->makeCommandBuffer();
        commandBuffer->present(drawable);
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }
};

TEST_F(MetalLayerTest, DrawableSizeFollowsBoundsTimesContentsScale) {
    auto layer = makeLayer(100, 50, 2);
    EXPECT_EQ(layer->drawableSize(), (cg::Size{200, 100}));
    layer->setContentsScale(3);
    EXPECT_EQ(layer->drawableSize(), (cg::Size{300, 150}));
    // The new frame makes the bounds 40 × 20, and at scale 3 that gives 120 × 60 pixels.
    layer->setFrame({10, 10, 40, 20});
    EXPECT_EQ(layer->drawableSize(), (cg::Size{120, 60}));
    auto drawable = layer->nextDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->texture()->width(), 120u);
    EXPECT_EQ(drawable->layer(), layer);
}

TEST_F(MetalLayerTest, NoDrawableWithoutADeviceOrArea) {
    auto noDevice = std::make_shared<ca::MetalLayer>();
    noDevice->setBounds({0, 0, 10, 10});
    EXPECT_EQ(noDevice->nextDrawable(), nullptr);
    EXPECT_EQ(makeLayer(0, 10, 1)->nextDrawable(), nullptr);
    // A half-point height at scale 1 gives no drawable, just as a zero width does.
    EXPECT_EQ(makeLayer(10, 0.5, 1)->nextDrawable(), nullptr);
}

TEST_F(MetalLayerTest, ThePoolHoldsThreeAndTakesBackDroppedDrawables) {
    auto layer = makeLayer(4, 4, 1);
    // The pool holds three, so a fourth request gets null while a, b and c are alive.
    auto a = layer->nextDrawable(), b = layer->nextDrawable(), c = layer->nextDrawable();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(layer->nextDrawable(), nullptr);
    b.reset();  // dropped without being presented
    auto d = layer->nextDrawable();
    EXPECT_NE(d, nullptr);

    // The shown drawable stays out of the pool until another is shown.
    presentEmpty(a);
    // Trace: a stays out of the pool because it is shown, while c and d go back. That leaves two
    // drawables (e, f), and the third request returns null.
    a.reset();
    c.reset();
    d.reset();
    auto e = layer->nextDrawable(), f = layer->nextDrawable();
    EXPECT_TRUE(e && f);
    EXPECT_EQ(layer->nextDrawable(), nullptr);
}

TEST_F(MetalLayerTest, ADrawablePresentedWithoutAPassShowsZerosAndReachesTheContents) {
    auto layer = makeLayer(3, 2, 1);
    // Dirty a pool texture, then give it back.
    {
        auto dirty = layer->nextDrawable();
        // 24 bytes cover 3 × 2 pixels at 4 bytes each, with a row stride of 12.
        const std::vector<std::uint8_t> white(24, 255);
        dirty->texture()->replace(mtl::Region::make2D(0, 0, 3, 2), 0, white.data(), 12);
    }
    auto drawable = layer->nextDrawable();
    presentEmpty(drawable);
    EXPECT_EQ(layer->presentCount(), 1u);
    ASSERT_EQ(layer->presentedTexture(), drawable->texture());
    // The buffer starts at 1 rather than 0, so a read that writes nothing cannot pass as zeros.
    std::vector<std::uint8_t> bytes(24, 1);
    layer->presentedTexture()->getBytes(bytes.data(), 12, mtl::Region::make2D(0, 0, 3, 2), 0);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(24, 0));

    // Contents arrive only once the run loop turns, not at commit.
    EXPECT_EQ(layer->contents(), nullptr);
    harness.runUntilIdle();
    ASSERT_NE(layer->contents(), nullptr);
    EXPECT_EQ(layer->contents()->width(), 3u);
    EXPECT_EQ(layer->contents()->bitmapInfo(), 8194u);
}

TEST_F(MetalLayerTest, APresentedPictureIsTheTexturesPixelsAndLaterFramesLeaveItAlone) {
    auto layer = makeLayer(2, 1, 1);
    // Each frame fills its drawable with one value, then presents it.
    auto frame = [&](std::uint8_t value) {
        auto drawable = layer->nextDrawable();
        const std::vector<std::uint8_t> bytes(8, value);
        drawable->texture()->replace(mtl::Region::make2D(0, 0, 2, 1), 0, bytes.data(), 8);
        presentEmpty(drawable);
        harness.runUntilIdle();
    };
    frame(10);
    const auto first = layer->contents();
    ASSERT_NE(first, nullptr);
    // The contents image points at the texture's own storage.
    EXPECT_EQ(first->data().data(), layer->presentedTexture()->storage());  // not a copy
    // Held elsewhere, the first picture outlives many frames unchanged.
    for (std::uint8_t value = 20; value < 80; value += 10) frame(value);
    EXPECT_EQ(std::vector<std::uint8_t>(first->data().begin(), first->data().end()), std::vector<std::uint8_t>(8, 10));
    EXPECT_EQ(std::vector<std::uint8_t>(layer->contents()->data().begin(), layer->contents()->data().end()),
              std::vector<std::uint8_t>(8, 70));
}

TEST_F(MetalLayerTest, FramesWhoseEarlierPicturesAreStillHeldReuseTexturesOnceThoseGo) {
    auto layer = makeLayer(2, 1, 1);
    const auto device = mtl::Device::systemDefault();
    std::size_t made = 0;
    // The hook refuses nothing (it returns false) and counts each texture the device is asked to
    // make.
    device->setTextureRefusalForTesting([&](const mtl::TextureDescriptor&) {
        ++made;
        return false;
    });
    // The last three pictures held, as a window that shows frames late would:
    // the slots not shown all hold pictures still in use.
    std::deque<std::pair<std::shared_ptr<const cg::Image>, std::uint8_t>> held;
    for (int frame = 0; frame < 30; ++frame) {
        // Frames are filled with 1 to 30, so each held picture can be checked against the value it
        // was given.
        const auto value = static_cast<std::uint8_t>(frame + 1);
        auto drawable = layer->nextDrawable();
        ASSERT_NE(drawable, nullptr);
        const std::vector<std::uint8_t> bytes(8, value);
        drawable->texture()->replace(mtl::Region::make2D(0, 0, 2, 1), 0, bytes.data(), 8);
        presentEmpty(drawable);
        harness.runUntilIdle();
        held.emplace_back(layer->contents(), value);
        if (held.size() > 3) held.pop_front();
        for (const auto& [picture, shown] : held) ASSERT_EQ(picture->data()[0], shown) << "frame " << frame;
    }
    // The hook is cleared because the system default device is shared with other tests.
    device->setTextureRefusalForTesting(nullptr);
    // Three slots and three spares at most, however many frames.
    EXPECT_LE(made, 6u);
}

}  // namespace
