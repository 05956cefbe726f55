/*
 * Checks that a ContextRenderer built for one pixel format and sample count fills in its device,
 * command queue, shader library, sampler and texture loader without printing anything. It also
 * checks that the program stops when the bundle has no shader library. The quad helpers are tested
 * too: fitting vertices must keep the source aspect, and a pipeline with a missing or misplaced
 * shader function must come back null.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"
#include "platform/ns/Bundle.h"
#include "platform/testing/Harness.h"

namespace {

using quillmoren::ContextRenderer;
namespace quad = quillmoren::quad;

using ContextRendererTest = qmtest::HarnessTest;

TEST_F(ContextRendererTest, BuildsEveryFieldOnTheSystemDevice) {
    ContextRenderer context(mtl::PixelFormat::bgra8Unorm, 1);
    EXPECT_EQ(context.device, mtl::Device::systemDefault());
    EXPECT_NE(context.commandQueue, nullptr);
    // ASSERT rather than EXPECT, because the next line dereferences the library.
    ASSERT_NE(context.library, nullptr);
    EXPECT_NE(context.library->makeFunction("texture_vertex"), nullptr);
    EXPECT_EQ(context.pixelFormat, mtl::PixelFormat::bgra8Unorm);
    EXPECT_EQ(context.sampleCount, 1u);
    // ASSERT for the same reason: the sampler's descriptor is read next.
    ASSERT_NE(context.samplerState, nullptr);
    const auto& sampler = context.samplerState->descriptor();
    EXPECT_EQ(sampler.minFilter, mtl::SamplerMinMagFilter::linear);
    EXPECT_EQ(sampler.magFilter, mtl::SamplerMinMagFilter::linear);
    EXPECT_EQ(sampler.sAddressMode, mtl::SamplerAddressMode::clampToZero);
    EXPECT_EQ(sampler.tAddressMode, mtl::SamplerAddressMode::clampToZero);
    EXPECT_EQ(context.textureLoader->device(), context.device);
    EXPECT_TRUE(harness.lines().empty());
}

TEST(ContextRendererDeathTest, ABundleWithoutTheShaderLibraryStopsTheProgram) {
    // The statement runs in a child process, so pointing the bundle at the empty folder does not
    // reach other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An existing directory with no files in it, so the bundle finds no shader library there.
    const auto empty = std::filesystem::temp_directory_path() / "quillmoren-empty-bundle";
    std::filesystem::create_directories(empty);
    // The pattern requires "Fatal error" to be the last line of the output, either alone or after
    // a newline.
    EXPECT_DEATH(
        {
            ns::Bundle::main().setResourcePathForTesting(empty.string());
            ContextRenderer context(mtl::PixelFormat::bgra8Unorm, 1);
        },
        "(^|\n)Fatal error\n$");
}

TEST_F(ContextRendererTest, FitVerticesKeepsTheSourceAspectInsideTheTarget) {
    struct Case {
        double sourceWidth, sourceHeight, targetWidth, targetHeight;
        float sx, sy;
    } cases[] = {
        {1000, 500, 1000, 1000, 1.0f, 0.5f},
        {500, 1000, 1000, 1000, 0.5f, 1.0f},
        {800, 600, 400, 300, 1.0f, 1.0f},
        {4000, 3000, 1170, 1800, 1.0f, static_cast<float>((1170.0 / (4000.0 / 3000.0)) / 1800.0)},
    };
    ContextRenderer context(mtl::PixelFormat::bgra8Unorm, 1);
    // One buffer is refitted for every case, so these expectations hold only if each call sets the
    // vertices afresh rather than scaling the previous ones.
    auto buffer = quad::makeBuffer(context, quad::vertices);
    // Example, last case: the source aspect is 4/3, so the width fills (sx = 1) and the height is
    // 1170 × 0.75 = 877.5 of 1800, giving sy = 0.4875.
    for (const auto& c : cases) {
        quad::fitVertices(*buffer, c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
        const auto* p = static_cast<const quad::Float2*>(buffer->contents());
        // Corners are expected in the order (−,+), (−,−), (+,−), (+,+).
        const float expected[8] = {-c.sx, c.sy, -c.sx, -c.sy, c.sx, -c.sy, c.sx, c.sy};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p[i].x, expected[i * 2]) << c.sourceWidth << "x" << c.sourceHeight;
            EXPECT_FLOAT_EQ(p[i].y, expected[i * 2 + 1]) << c.sourceWidth << "x" << c.sourceHeight;
        }
    }
}

TEST_F(ContextRendererTest, APipelineWithAMissingFunctionIsAbsentWithoutAMessage) {
    ContextRenderer context(mtl::PixelFormat::bgra8Unorm, 1);
    EXPECT_NE(quad::makePipelineState(context, "texture_vertex", "texture_fragment"), nullptr);
    EXPECT_EQ(quad::makePipelineState(context, "texture_vertex", "no_such_fragment"), nullptr);
    // A vertex function given as the fragment stage is refused the same way as a name that does
    // not exist.
    EXPECT_EQ(quad::makePipelineState(context, "texture_fragment", "texture_fragment"), nullptr);
    EXPECT_TRUE(harness.lines().empty());
}

}  // namespace
