/*
 * Tests a renderer that stretches a rectangle of a source texture over the whole target. The
 * rectangle is given as fractions of the image (x, y, width, height), with y measured from the
 * image's top. Most tests render into a fresh texture, wait for the GPU, read the pixels back and
 * compare them with a noise image. Other tests hold the device's command buffers to watch the
 * renderer's semaphore, or hide shader functions to see what a missing pipeline does.
 */
#include "Quillmoren/Canvas/Renderers/RegionRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Quillmoren/Canvas/Renderers/MirrorRenderer.h"
#include "Quillmoren/Canvas/Renderers/MoveRendererNew.h"
#include "tests/Quillmoren/Canvas/PixelFixture.h"

namespace {

using Image = qmtest::PixelImage;
using qmtest::Pixel;
using quillmoren::RegionRenderer;

class RegionRendererTest : public qmtest::RendererTest {
protected:
    // Expects success and waits with finishGpu before reading, so the readback sees the finished
    // draw; the result is in texture storage order.
    Image renderRegion(const Image& image, const cg::Rect& region, std::size_t width, std::size_t height) {
        const auto target = makeTexture(width, height);
        EXPECT_TRUE(renderer->renderRegion(target, makeTexture(image), region));
        finishGpu();
        return read(*target);
    }

    std::shared_ptr<RegionRenderer> renderer = std::make_shared<RegionRenderer>(context);
};

TEST_F(RegionRendererTest, TheRegionFillsTheWholeTargetInTheImagesRowOrder) {
    const Image image = qmtest::noise(16, 16);
    // The unit region at the image's own size must come back byte for byte.
    EXPECT_EQ(renderRegion(image, {0, 0, 1, 1}, 16, 16), image);

    // The centre quarter, as it is and magnified three times: target pixel
    // (3x + 1, 3y + 1) samples the centre of image pixel (4 + x, 4 + y).
    const Image quarter = renderRegion(image, {0.25, 0.25, 0.5, 0.5}, 8, 8);
    const Image magnified = renderRegion(image, {0.25, 0.25, 0.5, 0.5}, 24, 24);
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            ASSERT_EQ(quarter.fromTop(x, y), image.fromTop(4 + x, 4 + y)) << x << ", " << y;
            ASSERT_EQ(magnified.fromTop(3 * x + 1, 3 * y + 1), image.fromTop(4 + x, 4 + y)) << x << ", " << y;
        }
    }

    // Never fitted: a wide region stretches over a tall target, no bands.
    const Image wide = renderRegion(image, {0, 0.25, 1, 0.5}, 16, 24);
    // Alpha 255 everywhere shows the region covered the full 16 × 24 target.
    for (const auto& p : wide.data) ASSERT_EQ(p.a, 255);
    // The region's 8 rows spread over 24 target rows, 3 per image row, while its 16 columns map
    // one to one; target row 3·2 + 1 = 7 shows image row 4 + 2 = 6.
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 16; ++x) ASSERT_EQ(wide.fromTop(x, 3 * y + 1), image.fromTop(x, 4 + y));
    }
}

TEST_F(RegionRendererTest, TheLoupePastTheImageEdgeIsTransparent) {
    const Image image = qmtest::noise(16, 16);
    // A region hanging half over the left edge and a quarter over the top.
    const Image out = renderRegion(image, {-0.5, -0.25, 1, 1}, 16, 16);
    for (std::size_t y = 0; y < 16; ++y) {
        for (std::size_t x = 0; x < 16; ++x) {
            const Pixel& p = out.fromTop(x, y);
            // An x offset of −0.5 · 16 = −8 and a y offset of −0.25 · 16 = −4 put image pixel (x −
            // 8, y − 4) at target (x, y); anything left of 8 or above 4 lies outside the image and
            // stays all zero.
            if (x < 8 || y < 4) {
                ASSERT_EQ(p, Pixel{}) << x << ", " << y;
            } else {
                ASSERT_EQ(p, image.fromTop(x - 8, y - 4)) << x << ", " << y;
            }
        }
    }
}

TEST_F(RegionRendererTest, OneRenderIsInFlightAndItsCoordinatesStayUntilItHasRun) {
    const Image image = qmtest::noise(16, 16);
    const auto source = makeTexture(image);
    const auto first = makeTexture(16, 16), second = makeTexture(8, 8), third = makeTexture(8, 8);
    // With command buffers held the first render cannot complete, so its semaphore slot stays
    // taken (0).
    device->holdCommandBuffersForTesting(true);
    renderer->renderRegion(first, source, {0, 0, 1, 1});
    EXPECT_EQ(renderer->semaphore.value(), 0);
    std::thread next([&] { renderer->renderRegion(second, source, {0.5, 0.5, 0.5, 0.5}); });
    // The second render waits inside its thread until this completes the first buffer, so the join
    // returns only once the first frame has run.
    device->releaseHeldCommandBuffersForTesting(1);
    next.join();
    EXPECT_EQ(read(*first), image);
    device->holdCommandBuffersForTesting(false);
    finishGpu();
    EXPECT_EQ(read(*second).fromTop(0, 0), image.fromTop(8, 8));
    EXPECT_EQ(renderer->semaphore.value(), 1);

    // Released while its frame is held: the completion finds it gone.
    device->holdCommandBuffersForTesting(true);
    renderer->renderRegion(third, source, {0.25, 0.25, 0.5, 0.5});
    // The renderer is dropped while its buffer is held, yet the read below expects the held draw
    // to land in the third texture.
    renderer.reset();
    device->holdCommandBuffersForTesting(false);
    finishGpu();
    EXPECT_EQ(read(*third).fromTop(0, 0), image.fromTop(4, 4));
}

TEST_F(RegionRendererTest, AMissingFunctionDrawsNothingAndBlocksNothing) {
    auto without = std::make_shared<RegionRenderer>(contextWithout({"region_fragment"}));
    EXPECT_EQ(without->pipelineState, nullptr);
    const Image before = qmtest::noise(8, 8, 5);
    const auto target = makeTexture(before);
    const auto source = makeTexture(qmtest::noise(8, 8));
    // Both calls return false; the second would block if the first had kept the semaphore, and it
    // ends at 1.
    EXPECT_FALSE(without->renderRegion(target, source, {0, 0, 1, 1}));
    EXPECT_FALSE(without->renderRegion(target, source, {0, 0, 1, 1}));
    finishGpu();
    EXPECT_EQ(read(*target), before);
    EXPECT_EQ(without->semaphore.value(), 1);
    // Neither the missing function nor the failed renders leave lines in the harness.
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(RegionRendererTest, TheUnusedRenderersBuildTheirPipelines) {
    quillmoren::MirrorRenderer mirror(context);
    EXPECT_NE(mirror.pipelineState, nullptr);
    EXPECT_NE(mirror.indexBuffer, nullptr);
    quillmoren::MoveRendererNew move(context);
    EXPECT_NE(move.pipelineState, nullptr);
    EXPECT_NE(move.pipelineState2, nullptr);
    EXPECT_NE(move.pipelineState3, nullptr);
    ASSERT_NE(move.touchPointBuffer, nullptr);
    // Both point buffers are 8000 bytes, and the touch buffer starts zeroed.
    EXPECT_EQ(move.touchPointBuffer->length(), 8000u);
    EXPECT_EQ(move.movePointBuffer->length(), 8000u);
    const auto* bytes = static_cast<const std::uint8_t*>(move.touchPointBuffer->contents());
    EXPECT_TRUE(std::all_of(bytes, bytes + 8000, [](std::uint8_t b) { return b == 0; }));

    // A missing function only leaves that pipeline absent.
    quillmoren::MoveRendererNew partial(contextWithout({"move_fragment2", "mirror_vertex"}));
    EXPECT_NE(partial.pipelineState, nullptr);
    EXPECT_EQ(partial.pipelineState2, nullptr);
    EXPECT_NE(partial.pipelineState3, nullptr);
    quillmoren::MirrorRenderer noMirror(partial.context);
    EXPECT_EQ(noMirror.pipelineState, nullptr);
    EXPECT_TRUE(harness.lines().empty());
}

}  // namespace
