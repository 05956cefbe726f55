#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Quillmoren/Canvas/Renderers/BreastRendererNew.h"
#include "tests/Quillmoren/Canvas/WarpTestSupport.h"

namespace {

using quillmoren::BreastRendererNew;
using Image = qmtest::WarpImage;

class BreastRendererNewTest : public qmtest::WarpRendererTest {
protected:
    std::shared_ptr<BreastRendererNew> renderer = std::make_shared<BreastRendererNew>(context);

    Image bake(const Image& source, bool flip, cg::Point centre, double radius, double amount) {
        auto target = texture(source.width, source.height);
        renderer->renderToTexture(target, texture(source), flip, centre, radius, amount);
        return imageOf(*target);
    }
};

// The centre arrives measured from the image's top; the canvas's textures
// hold the image bottom-up, so the mark sits near the end of the rows.
TEST_F(BreastRendererNewTest, TheBulgeCentresOnTheMarkedPixelInBakeAndCommit) {
    const int width = 120, height = 80, x = 40, fromTop = 20, row = height - 1 - fromTop;
    const Image source = qmtest::dot(width, height, x, row, 4);
    const cg::Point centre{(x + 0.5) / width, (fromTop + 0.5) / height};
    const auto before = qmtest::darkPixels(source);
    struct Case {
        double amount;
        bool grows;
    } cases[] = {{1.4, true}, {0.6, false}};
    for (const auto& c : cases) {
        const Image baked = bake(source, true, centre, 0.15, c.amount);
        const auto after = qmtest::darkPixels(baked);
        if (c.grows) {
            EXPECT_GT(after.count, before.count * 3 / 2) << c.amount;
        } else {
            EXPECT_LT(after.count, before.count * 2 / 3) << c.amount;
        }
        EXPECT_NEAR(after.x, x + 0.5, 0.25) << c.amount;
        EXPECT_NEAR(after.row, row + 0.5, 0.25) << c.amount;
        // A commit renders the same picture with its rows turned top-down.
        EXPECT_EQ(bake(source, false, centre, 0.15, c.amount), baked.flipped()) << c.amount;
    }
}

// On a 3 : 1 image the bulge reaches as far across as up and down, in pixels.
TEST_F(BreastRendererNewTest, ACircleStaysRoundOnAWideImage) {
    const int width = 300, height = 100, cx = 150, cy = 50;
    const Image source = qmtest::gradient(width, height);
    const Image baked = bake(source, true, {0.5, 0.5}, 0.2, 1.4);
    auto reach = [&](int dx, int dy, int channel) {
        int last = 0;
        for (int step = 1; step < 100; ++step) {
            const int x = cx + dx * step, row = cy + dy * step;
            if (x < 0 || x >= width || row < 0 || row >= height) break;
            if (std::abs(baked.at(x, row)[channel] - source.at(x, row)[channel]) > 0) last = step;
        }
        return last;
    };
    const int right = reach(1, 0, 0), left = reach(-1, 0, 0), up = reach(0, 1, 1), down = reach(0, -1, 1);
    EXPECT_GT(right, 25);
    EXPECT_NEAR(left, right, 1);
    EXPECT_NEAR(up, right, 1);
    EXPECT_NEAR(down, right, 1);
}

// A 3 : 1 image previewed in a square drawable fills its middle third. At the
// image's own scale the preview shows exactly what a commit puts into the
// history; at half the scale it shows the same bulge, half as large: the
// effect is shaped in the source's pixels without being told their size.
TEST_F(BreastRendererNewTest, ThePreviewShowsWhatTheCommitRenders) {
    Image source(300, 100);
    for (int row = 0; row < 100; ++row) {
        for (int x = 0; x < 300; ++x)
            source.set(x, row, static_cast<std::uint8_t>(x * 255 / 300), static_cast<std::uint8_t>(row * 2),
                       90);
    }
    const cg::Point centre{0.4, 0.45};
    const Image committed = bake(source, false, centre, 0.2, 1.3);
    ASSERT_NE(committed, source.flipped());
    struct Case {
        int side, scale;
    } cases[] = {{300, 1}, {150, 2}};
    for (const auto& c : cases) {
        auto metalLayer = layer(c.side, c.side);
        renderer->drawToDrawable(metalLayer->nextDrawable(), texture(source), centre, 0.2, 1.3);
        finishGpuWork();
        ASSERT_EQ(metalLayer->presentCount(), 1u);
        const Image shown = imageOf(*metalLayer->presentedTexture());
        const int top = c.side / 3;
        int largest = 0;
        for (int row = 0; row < 100 / c.scale; ++row) {
            for (int x = 0; x < 300 / c.scale; ++x) {
                for (int k = 0; k < 3; ++k) {
                    int sum = 0;  // the committed pixels this one covers
                    for (int j = 0; j < c.scale * c.scale; ++j) {
                        sum += committed.at(x * c.scale + j % c.scale, row * c.scale + j / c.scale)[k];
                    }
                    largest =
                        std::max(largest, std::abs(shown.at(x, row + top)[k] - sum / (c.scale * c.scale)));
                }
            }
        }
        EXPECT_LE(largest, c.scale == 1 ? 1 : 4) << c.side;
        EXPECT_EQ(shown.at(c.side / 2, top / 2)[3], 0) << "the bands above and below stay clear";
    }
}

// One frame in flight: while the GPU holds the first preview, a second one
// waits; it goes ahead as soon as the first completes.
TEST_F(BreastRendererNewTest, ASecondPreviewWaitsForTheFirstFrame) {
    const auto source = texture(qmtest::gradient(60, 40));
    auto metalLayer = layer(60, 40);
    device->holdCommandBuffersForTesting(true);
    renderer->drawToDrawable(metalLayer->nextDrawable(), source, {0.5, 0.5}, 0.2, 1.2);
    EXPECT_EQ(renderer->semaphore.value(), 0);
    EXPECT_EQ(device->pendingCommandBufferCountForTesting(), 1u);

    std::atomic<bool> secondReturned = false;
    auto drawable = metalLayer->nextDrawable();
    std::thread second([&] {
        renderer->drawToDrawable(drawable, source, {0.5, 0.5}, 0.2, 1.3);
        secondReturned = true;
    });
    EXPECT_FALSE(secondReturned);
    EXPECT_EQ(device->pendingCommandBufferCountForTesting(), 1u) << "the second frame is not encoded yet";
    device->releaseHeldCommandBuffersForTesting(1);
    second.join();
    EXPECT_EQ(device->pendingCommandBufferCountForTesting(), 1u) << "now the second frame is on the GPU";
    device->holdCommandBuffersForTesting(false);
    device->releaseHeldCommandBuffersForTesting();
    renderer->semaphore.wait();
    EXPECT_EQ(metalLayer->presentCount(), 2u);
}

// The completion handler holds the renderer weakly: a renderer released
// while its frame is on the GPU is not touched when the frame completes.
TEST_F(BreastRendererNewTest, ARendererReleasedMidFrameIsLeftAlone) {
    auto metalLayer = layer(60, 40);
    std::weak_ptr<BreastRendererNew> weak = renderer;
    device->holdCommandBuffersForTesting(true);
    renderer->drawToDrawable(metalLayer->nextDrawable(), texture(qmtest::gradient(60, 40)), {0.5, 0.5}, 0.2,
                             1.2);
    renderer.reset();
    EXPECT_TRUE(weak.expired());
    device->holdCommandBuffersForTesting(false);
    device->releaseHeldCommandBuffersForTesting();
    finishGpuWork();
    EXPECT_EQ(metalLayer->presentCount(), 1u);
}

}  // namespace
