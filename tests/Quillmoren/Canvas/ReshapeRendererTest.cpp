#include "Quillmoren/Canvas/Renderers/ReshapeRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "Quillmoren/Resources/Shaders/GridLayout.h"
#include "platform/testing/ReferencePictures.h"
#include "tests/Quillmoren/Canvas/PixelFixture.h"

namespace {

using Image = qmtest::PixelImage;
using qmtest::Pixel;
using quillmoren::ReshapeRenderer;
using Vertex = ReshapeRenderer::Vertex;

class ReshapeRendererTest : public qmtest::RendererTest {
protected:
    std::vector<Vertex> gridOf(const ReshapeRenderer& renderer) const {
        finishGpu();
        if (!renderer.vertexBuffer) return {};
        const auto* first = static_cast<const Vertex*>(renderer.vertexBuffer->contents());
        return {first, first + renderer.vertexBuffer->length() / sizeof(Vertex)};
    }

    // Renders the grid from `source` into a new texture of the same size and
    // waits for it.
    Image render(ReshapeRenderer& renderer, const std::shared_ptr<mtl::Texture>& source) {
        auto target = makeTexture(source->width(), source->height());
        EXPECT_TRUE(renderer.renderToTexture(target, source));
        finishGpu();
        return read(*target);
    }

    // A 600 × 400 noise photo drawn whole through a new grid into a target
    // that the renderer then builds on.
    struct Drawn {
        Image image;
        std::shared_ptr<mtl::Texture> source, target;
    };
    Drawn drawnNoise() {
        Drawn drawn{qmtest::noise(600, 400), nullptr, makeTexture(600, 400)};
        drawn.source = makeTexture(drawn.image);
        renderer->configureGrid(600, 400, 600, 400);
        EXPECT_TRUE(renderer->renderToTexture(drawn.target, drawn.source));
        finishGpu();
        return drawn;
    }

    std::shared_ptr<ReshapeRenderer> renderer = std::make_shared<ReshapeRenderer>(context);
};

TEST_F(ReshapeRendererTest, GridsFollowTheSourceSizeAndFitTheTargetBox) {
    struct Case {
        double width, height, targetWidth, targetHeight;
        std::size_t vertices;
        float scaleX, scaleY, offsetX, offsetY;
    } cases[] = {
        {10, 9, 10, 9, 3 * 3, 1, 1, 0, 0},
        {3, 100, 3, 100, 0, 1, 1, 0, 0},
        {100, 3, 100, 3, 0, 1, 1, 0, 0},
        {200, 100, 100, 100, 51 * 26, 1, 0.5f, 0, 25},
        {100, 200, 100, 100, 26 * 51, 0.5f, 1, 25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " into " << c.targetWidth << "x" << c.targetHeight);
        const auto grid = ReshapeRenderer::makeGridVertices(c.width, c.height, c.targetWidth, c.targetHeight, 4);
        ASSERT_EQ(grid.size(), c.vertices);
        if (grid.empty()) continue;
        float minU = 1, maxU = 0, minV = 1, maxV = 0;
        for (const auto& v : grid) {
            EXPECT_NEAR(v.position.x, c.offsetX + c.scaleX * v.texCoord.x * static_cast<float>(c.width), 1e-3);
            EXPECT_NEAR(v.position.y, c.offsetY + c.scaleY * (1 - v.texCoord.y) * static_cast<float>(c.height), 1e-3);
            minU = std::min(minU, v.texCoord.x), maxU = std::max(maxU, v.texCoord.x);
            minV = std::min(minV, v.texCoord.y), maxV = std::max(maxV, v.texCoord.y);
        }
        EXPECT_EQ(minU, 0.0f);
        EXPECT_EQ(maxU, 1.0f);
        EXPECT_EQ(minV, 0.0f);
        EXPECT_EQ(maxV, 1.0f);
    }
    // Cell corners row by row from the top, shared by the cells around them;
    // the last row and column take the remainder.
    const auto grid = ReshapeRenderer::makeGridVertices(10, 9, 10, 9, 4);
    const float corners[9][2] = {{0, 0}, {4, 0}, {10, 0}, {0, 4}, {4, 4}, {10, 4}, {0, 9}, {4, 9}, {10, 9}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(grid[i].position.x, corners[i][0]) << i;
        EXPECT_EQ(grid[i].position.y, corners[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(grid[3].texCoord.y, 1 - 4.0f / 9);
    // One strip: each row of cells from its bottom-left corner, every cell cut
    // from its top-left to its bottom-right corner, rows joined by triangles
    // of no area.
    EXPECT_EQ(ReshapeRenderer::makeGridIndices(2, 2),
              (std::vector<std::uint32_t>{3, 0, 4, 1, 5, 2, 2, 6, 6, 3, 7, 4, 8, 5}));
}

TEST_F(ReshapeRendererTest, AnUntouchedGridCopiesTheSourceExactly) {
    const Image image = qmtest::noise(37, 23);
    const auto source = makeTexture(image);
    renderer->configureGrid(37, 23, 37, 23);
    EXPECT_EQ(render(*renderer, source), image);
}

TEST_F(ReshapeRendererTest, TheBrushCarriesTheMarkedPixelTowardsTheMovePoint) {
    // A 3 × 1 image, so distances only stay round if measured in pixels.
    Image image(300, 100, Pixel{200, 200, 200, 255});
    for (std::size_t y = 49; y < 52; ++y) {
        for (std::size_t x = 100; x < 103; ++x) image.fromTop(x, y) = {0, 0, 255, 255};
    }
    const auto source = makeTexture(image);
    renderer->configureGrid(300, 100, 300, 100);
    // The content under the brush follows the finger with a slipping grip:
    // four fifths of the way.
    renderer->updateGrid(101.5, 50.5, 126.5, 65.5, 30);
    const Image out = render(*renderer, source);
    EXPECT_GT(out.fromTop(121, 62).r, 240);
    EXPECT_LT(out.fromTop(121, 62).b, 15);
    EXPECT_EQ(out.fromTop(101, 50), (Pixel{200, 200, 200, 255}));
    // Far from the brush nothing moves.
    EXPECT_EQ(out.fromTop(200, 50), (Pixel{200, 200, 200, 255}));
}

TEST_F(ReshapeRendererTest, TheBrushIsRoundInPixelsAndFadesOutAtItsRadius) {
    renderer->configureGrid(450, 150, 450, 150);
    const auto before = gridOf(*renderer);
    // A short step (a quarter of the radius): one displacement field.
    const float tx = 224, ty = 76, radius = 40;
    renderer->updateGrid(tx, ty, tx + 4.8, ty + 6.4, radius);
    const auto after = gridOf(*renderer);
    ASSERT_EQ(after.size(), before.size());

    auto moveAt = [&](float dx, float dy) {
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i].position.x == tx + dx && before[i].position.y == ty + dy) {
                return std::hypot(after[i].position.x - before[i].position.x, after[i].position.y - before[i].position.y);
            }
        }
        ADD_FAILURE() << "no vertex at offset " << dx << ", " << dy;
        return 0.0f;
    };
    const float centre = moveAt(0, 0);
    EXPECT_NEAR(centre, 0.8f * 8.0f, 1e-5);
    for (float d : {8.0f, 20.0f, 32.0f}) {
        const float along = moveAt(d, 0);
        EXPECT_NEAR(moveAt(-d, 0), along, 1e-4) << d;
        EXPECT_NEAR(moveAt(0, d), along, 1e-4) << d;
        EXPECT_NEAR(moveAt(0, -d), along, 1e-4) << d;
    }
    EXPECT_GT(moveAt(8, 0), moveAt(20, 0));
    EXPECT_GT(moveAt(20, 0), moveAt(32, 0));
    // Near the radius the motion fades with zero slope: at 90 % of it the
    // vertex moves less than 5 % of the step (a straight ramp would move 10 %).
    EXPECT_LT(moveAt(36, 0), 0.05f * centre);
    EXPECT_EQ(moveAt(40, 0), 0.0f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (std::hypot(before[i].position.x - tx, before[i].position.y - ty) >= radius) {
            ASSERT_EQ(after[i].position.x, before[i].position.x);
            ASSERT_EQ(after[i].position.y, before[i].position.y);
        }
    }
}

TEST_F(ReshapeRendererTest, LongStrokesNeverFoldTheGridOrOpenItsBorderAndResetRestoresIt) {
    // Radii of 6 to 25 cells, as the brush-size slider gives them on small
    // images; each stroke in finger events of a fifth of the radius.
    // Many small passes: on one GPU thread they cost less than the fan-out.
    device->setThreadCount(1);
    const Image image = qmtest::noise(320, 240);
    const auto source = makeTexture(image);
    renderer->configureGrid(320, 240, 320, 240);
    const auto built = ReshapeRenderer::makeGridVertices(320, 240, 320, 240, 4);
    const auto indices = ReshapeRenderer::makeGridIndices(80, 60);
    struct Stroke {
        double fromX, fromY, toX, toY, radius;
    } strokes[] = {
        {30, 120, 300, 120, 24},    // across the whole image
        {40, 30, 300, 220, 40},     // diagonally
        {160, 120, -200, 140, 60},  // out past the left edge and on
        {280, 60, 320, -150, 100},  // out past the top
        {60, 200, 0, 240, 40},      // into a corner
        {160, 100, 190, 180, 60},   // a short push
    };
    for (const auto& s : strokes) {
        SCOPED_TRACE(testing::Message() << "stroke from " << s.fromX << ", " << s.fromY);
        const double length = std::hypot(s.toX - s.fromX, s.toY - s.fromY);
        const int events = static_cast<int>(std::ceil(length / (s.radius * 0.2)));
        for (int e = 0; e < events; ++e) {
            const double a = double(e) / events, b = double(e + 1) / events;
            renderer->updateGrid(s.fromX + (s.toX - s.fromX) * a, s.fromY + (s.toY - s.fromY) * a,
                                 s.fromX + (s.toX - s.fromX) * b, s.fromY + (s.toY - s.fromY) * b, s.radius);
        }
        const auto grid = gridOf(*renderer);
        ASSERT_EQ(grid.size(), built.size());
        bool moved = false;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const auto& p = grid[i].position;
            const auto& o = built[i].position;
            moved = moved || p.x != o.x || p.y != o.y;
            ASSERT_EQ(grid[i].texCoord.x, built[i].texCoord.x);
            ASSERT_EQ(grid[i].texCoord.y, built[i].texCoord.y);
            if (o.x == 0 || o.x == 320) {
                ASSERT_EQ(p.x, o.x) << "vertex " << i << " left its side";
            }
            if (o.y == 0 || o.y == 240) {
                ASSERT_EQ(p.y, o.y) << "vertex " << i << " left its side";
            }
        }
        EXPECT_TRUE(moved);
        // Along the strip every other triangle turns the other way.
        for (std::size_t t = 0; t + 2 < indices.size(); ++t) {
            const std::uint32_t i = indices[t], j = indices[t + 1], k = indices[t + 2];
            if (i == j || j == k || i == k) continue;  // a join between rows
            const auto& a = grid[i].position;
            const auto& b = grid[j].position;
            const auto& c = grid[k].position;
            const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            ASSERT_LT(t % 2 ? area : -area, 0.0f) << "triangle " << t << " folded";
        }
        // The warped grid still covers the whole target: no transparent gap.
        const Image out = render(*renderer, source);
        for (const auto& p : out.data) ASSERT_EQ(p.a, 255);

        renderer->resetGrid();
        const auto reset = gridOf(*renderer);
        ASSERT_EQ(0, std::memcmp(reset.data(), built.data(), reset.size() * sizeof(Vertex)));
    }
    EXPECT_EQ(render(*renderer, source), image);
}

TEST_F(ReshapeRendererTest, RedrawingOnlyWhatTheBrushMovedGivesTheBytesOfAFullRender) {
    // Wider than one stripe of the strip, with alpha, edges and gradients.
    const auto fixture = qmtest::referenceFixture(300, 170);
    const auto source = qmtest::makeTexture(*device, 300, 170, fixture.bgra.data());
    struct Step {
        double fromX, fromY, toX, toY, radius;
    };
    const std::vector<std::vector<Step>> renders = {
        {{150, 80, 170, 90, 30}},
        {{170, 90, 200, 100, 30}, {200, 100, 215, 120, 30}},  // two steps, one render
        {{20, 150, 5, 168, 25}},                              // into a corner
        {{250, 40, 330, 20, 60}},                             // across a stripe's edge and out
        {{100, 100, 100, 100, 40}},                           // a step that moves nothing
        {{60, 60, 140, 70, 80}},
        // Content dragged far down, then nudged where it now lies: the cells
        // drawn there were built far above.
        {{230, 20, 230, 40, 30}, {230, 40, 230, 60, 30}, {230, 60, 230, 80, 30}, {230, 80, 230, 100, 30}},
        {{230, 100, 230, 120, 30}, {230, 120, 230, 140, 30}},
        {{230, 100, 233, 102, 6}},
    };
    for (const auto& [width, height] : {std::pair{300, 170}, std::pair{220, 220}}) {
        SCOPED_TRACE(testing::Message() << "target " << width << "x" << height);
        renderer = std::make_shared<ReshapeRenderer>(context);
        // Without the kernel that finds the moved cells, a full render draws
        // every cell instead of the box as built and the moved rows over it.
        auto everyCell = std::make_shared<ReshapeRenderer>(contextWithout({"grid_moved_kernel"}));
        renderer->configureGrid(300, 170, width, height);
        everyCell->configureGrid(300, 170, width, height);
        const auto target = makeTexture(width, height);
        for (const auto& steps : renders) {
            for (const auto& s : steps) {
                renderer->updateGrid(s.fromX, s.fromY, s.toX, s.toY, s.radius);
                everyCell->updateGrid(s.fromX, s.fromY, s.toX, s.toY, s.radius);
            }
            ASSERT_TRUE(renderer->renderToTexture(target, source));
        }
        // Into a texture of its own: the whole grid.
        const auto whole = makeTexture(width, height), allCells = makeTexture(width, height);
        ASSERT_TRUE(renderer->renderToTexture(whole, source));
        ASSERT_TRUE(everyCell->renderToTexture(allCells, source));
        finishGpu();
        EXPECT_EQ(read(*target), read(*whole));
        EXPECT_EQ(read(*whole), read(*allCells));
    }
}

TEST_F(ReshapeRendererTest, ABrushStepRedrawsOnlyNearWhereItMoved) {
    const auto [image, source, target] = drawnNoise();
    // A mark in the far corner, written behind the texture's back so the
    // renderer still builds on its last render.
    std::memset(target->storage(), 0x5A, 4);
    renderer->updateGrid(560, 40, 570, 50, 20);
    ASSERT_TRUE(renderer->renderToTexture(target, source));
    finishGpu();
    const Image out = read(*target);
    EXPECT_EQ(out.at(0, 0), (Pixel{0x5A, 0x5A, 0x5A, 0x5A}));
    // Near the brush (row 360 of the texture is 40 from the image's top).
    EXPECT_NE(out.at(565, 355), image.at(565, 355));
}

TEST_F(ReshapeRendererTest, ARedrawDrawsTheRowsItFindsAsBuiltFromTheGridAsBuilt) {
    const auto [image, source, target] = drawnNoise();
    // A step whose reach ends on the first stripe's right edge (x 256): its
    // rows there reach into the changed box, but none of its corners moves.
    renderer->updateGrid(320, 200, 330, 200, 60);
    finishGpu();
    // The first stripe's cells draw nothing now, and the pixels beside its
    // edge are marked behind the texture's back: only a draw of the grid as
    // built puts them back.
    const std::size_t stripeIndices = qmshaders::grid::stripeStart(100, 1);
    std::memset(renderer->indexBuffer->contents(), 0, stripeIndices * sizeof(std::uint32_t));
    for (std::size_t row = 180; row < 220; ++row) {
        std::memset(target->storage() + row * target->storageBytesPerRow() + 240 * 4, 0x5A, 16 * 4);
    }
    ASSERT_TRUE(renderer->renderToTexture(target, source));
    finishGpu();
    const Image out = read(*target);
    for (std::size_t row = 180; row < 220; ++row) {
        for (std::size_t x = 240; x < 256; ++x) ASSERT_EQ(out.at(x, row), image.at(x, row)) << x << ", " << row;
    }
}

TEST_F(ReshapeRendererTest, TheGridIsRebuiltOnlyWhenASizeChanges) {
    renderer->configureGrid(40, 30, 40, 30);
    const auto firstBuffer = renderer->vertexBuffer;
    renderer->updateGrid(20, 15, 24, 15, 10);
    const auto warped = gridOf(*renderer);

    renderer->configureGrid(40, 30, 40, 30);
    EXPECT_EQ(renderer->vertexBuffer, firstBuffer);
    const auto kept = gridOf(*renderer);
    ASSERT_EQ(kept.size(), warped.size());
    EXPECT_EQ(0, std::memcmp(kept.data(), warped.data(), kept.size() * sizeof(Vertex)));

    // A size change (a committed tall or slim changes the image's height or
    // width) gives a fresh grid of the new size.
    renderer->configureGrid(40, 36, 40, 36);
    EXPECT_NE(renderer->vertexBuffer, firstBuffer);
    const auto rebuilt = ReshapeRenderer::makeGridVertices(40, 36, 40, 36, 4);
    const auto grid = gridOf(*renderer);
    ASSERT_EQ(grid.size(), rebuilt.size());
    EXPECT_EQ(0, std::memcmp(grid.data(), rebuilt.data(), grid.size() * sizeof(Vertex)));

    // An empty grid is tried again at every call.
    auto tiny = std::make_shared<ReshapeRenderer>(context);
    tiny->configureGrid(3, 100, 3, 100);
    EXPECT_TRUE(tiny->isGridConfigured);
    EXPECT_EQ(tiny->vertexBuffer, nullptr);
    tiny->configureGrid(8, 100, 8, 100);
    EXPECT_NE(tiny->vertexBuffer, nullptr);
}

TEST_F(ReshapeRendererTest, ARenderInFlightKeepsTheGridItWasGivenWhenTheGridIsRebuilt) {
    const Image image = qmtest::noise(40, 30);
    const auto source = makeTexture(image);
    const auto target = makeTexture(40, 30);
    renderer->configureGrid(40, 30, 40, 30);
    device->holdCommandBuffersForTesting(true);
    renderer->renderToTexture(target, source);
    std::weak_ptr<mtl::Buffer> oldBuffer = renderer->vertexBuffer;
    renderer->configureGrid(50, 30, 50, 30);
    renderer->updateGrid(25, 15, 30, 15, 10);  // changes only the new grid
    EXPECT_FALSE(oldBuffer.expired());
    device->holdCommandBuffersForTesting(false);
    finishGpu();
    EXPECT_EQ(read(*target), image);
    EXPECT_TRUE(oldBuffer.expired());
}

TEST_F(ReshapeRendererTest, OneRenderIsInFlightAtATime) {
    const Image image = qmtest::noise(24, 16);
    const auto source = makeTexture(image);
    const auto first = makeTexture(24, 16), second = makeTexture(24, 16);
    renderer->configureGrid(24, 16, 24, 16);
    device->holdCommandBuffersForTesting(true);
    renderer->renderToTexture(first, source);
    // The frame is taken until its command buffer completes.
    EXPECT_EQ(renderer->semaphore.value(), 0);
    std::thread next([&] { renderer->renderToTexture(second, source); });
    device->releaseHeldCommandBuffersForTesting(1);
    next.join();  // returns only once the first frame has completed
    EXPECT_EQ(first->writeCount(), 1u);
    EXPECT_EQ(read(*first), image);
    device->holdCommandBuffersForTesting(false);
    finishGpu();
    EXPECT_EQ(read(*second), image);
    EXPECT_EQ(renderer->semaphore.value(), 1);
}

TEST_F(ReshapeRendererTest, ARendererReleasedMidFrameIsSafe) {
    const auto source = makeTexture(qmtest::noise(24, 16));
    const auto target = makeTexture(24, 16);
    renderer->configureGrid(24, 16, 24, 16);
    device->holdCommandBuffersForTesting(true);
    renderer->updateGrid(12, 8, 14, 8, 6);
    renderer->renderToTexture(target, source);
    renderer.reset();
    device->holdCommandBuffersForTesting(false);
    finishGpu();
    EXPECT_EQ(target->writeCount(), 1u);
}

TEST_F(ReshapeRendererTest, MissingFunctionsDrawNothingAndBlockNothing) {
    const Image image = qmtest::noise(24, 16);
    const auto source = makeTexture(image);
    const Image before = qmtest::noise(24, 16, 7);

    // Without the render functions nothing is drawn, and the frame is given back.
    for (const char* name : {"reshape_vertex", "reshape_fragment"}) {
        SCOPED_TRACE(name);
        auto without = std::make_shared<ReshapeRenderer>(contextWithout({name}));
        EXPECT_EQ(without->renderPipelineState, nullptr);
        EXPECT_NE(without->updatePipelineState, nullptr);
        const auto target = makeTexture(before);
        without->configureGrid(24, 16, 24, 16);
        EXPECT_FALSE(without->renderToTexture(target, source));
        EXPECT_FALSE(without->renderToTexture(target, source));
        finishGpu();
        EXPECT_EQ(read(*target), before);
        EXPECT_EQ(without->semaphore.value(), 1);
    }

    // Without the kernels the brush does nothing; the image still shows.
    for (const char* name : {"update_grid_kernel", "reset_grid_kernel"}) {
        SCOPED_TRACE(name);
        auto without = std::make_shared<ReshapeRenderer>(contextWithout({name}));
        EXPECT_EQ(without->resetPipelineState, nullptr);
        without->configureGrid(24, 16, 24, 16);
        without->updateGrid(12, 8, 20, 8, 6);
        without->resetGrid();
        const bool hasUpdate = without->updatePipelineState != nullptr;
        EXPECT_EQ(hasUpdate, std::string(name) == "reset_grid_kernel");
        if (!hasUpdate) {
            EXPECT_EQ(render(*without, source), image);
        }
    }

    // Before any grid there is nothing to draw and nothing is waited for.
    finishGpu();
    device->holdCommandBuffersForTesting(true);
    const auto target = makeTexture(before);
    EXPECT_FALSE(renderer->renderToTexture(target, source));
    EXPECT_FALSE(renderer->renderToTexture(target, source));
    EXPECT_EQ(renderer->semaphore.value(), 1);
    EXPECT_EQ(device->pendingCommandBufferCountForTesting(), 0u);
    device->holdCommandBuffersForTesting(false);
    EXPECT_EQ(read(*target), before);
}

}  // namespace
