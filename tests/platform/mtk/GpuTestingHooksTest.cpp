// The hooks that let tests see what reached the shaders and make the GPU
// stand-in fail as a real one can: a queue's passes read back, a device
// refusing textures, a Metal layer out of drawables.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ca/MetalLayer.h"
#include "platform/mtl/Device.h"
#include "platform/testing/DrawableHold.h"
#include "platform/testing/Harness.h"
#include "platform/testing/PassLog.h"
#include "platform/testing/TextureRefusal.h"
#include "tests/platform/mtl/TestShaders.h"

namespace {

using GpuTestingHooksTest = qmtest::HarnessTest;

// Makes a bgra8Unorm 2D texture of the given size that can be a render target and a shader input,
// using the system default device so that an active TextureRefusal applies and the result can be
// null.
std::shared_ptr<mtl::Texture> makeTarget(std::size_t width, std::size_t height) {
    auto descriptor = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, width, height, false);
    descriptor.usage = mtl::TextureUsage::renderTarget | mtl::TextureUsage::shaderRead;
    return mtl::Device::systemDefault()->makeTexture(descriptor);
}

// Sends the same draw through two queues, then a compute dispatch through the logged queue, and
// checks which steps the log kept and the bytes it copied for each binding.
TEST_F(GpuTestingHooksTest, APassLogReadsBackTheBytesBoundInTheQueuesDrawsAndDispatches) {
    auto device = mtl::Device::systemDefault();
    auto library = qmtest::testLibrary();
    mtl::RenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = library->makeFunction("position_vertex");
    descriptor.fragmentFunction = library->makeFunction("solid_fragment");
    descriptor.colorAttachments[0].pixelFormat = mtl::PixelFormat::bgra8Unorm;
    auto pipeline = device->makeRenderPipelineState(descriptor);
    auto kernel = device->makeComputePipelineState(library->makeFunction("position_kernel"));
    ASSERT_TRUE(pipeline && kernel);

    auto queue = device->makeCommandQueue();
    auto other = device->makeCommandQueue();
    // The log watches only `queue`; the identical commit made on `other` in the loop below is not
    // recorded.
    qmtest::PassLog log(queue);
    auto target = makeTarget(4, 2);
    const std::vector<float> positions{-1, 1, -1, -1, 1, -1};
    auto positionBuffer = device->makeBuffer(positions.data(), positions.size() * sizeof(float));
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1};

    for (auto* q : {queue.get(), other.get()}) {
        auto commandBuffer = q->makeCommandBuffer();
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = target;
        auto encoder = commandBuffer->makeRenderCommandEncoder(pass);
        encoder->setRenderPipelineState(pipeline);
        // A bind offset of 8 bytes skips the first float pair (-1, 1), so the log holds 24 − 8 =
        // 16 bytes, or four floats.
        encoder->setVertexBuffer(positionBuffer, 8, 0);
        encoder->setFragmentBytes(colour, sizeof colour, 0);
        // An origin y of 2 with a height of -2 flips the viewport vertically; the log keeps the
        // negative height as it was given.
        encoder->setViewport({0, 2, 4, -2, 0, 1});
        encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 2);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }
    // The buffer changes after the commit; the log keeps what was bound then.
    static_cast<float*>(positionBuffer->contents())[2] = 99;

    auto counter = device->makeBuffer(4);
    auto commandBuffer = queue->makeCommandBuffer();
    auto compute = commandBuffer->makeComputeCommandEncoder();
    compute->setComputePipelineState(kernel);
    // A 6-float (24-byte) buffer at index 0; the log reports its length through the same
    // fragment(index) accessor used for compute steps.
    compute->setBuffer(device->makeBuffer(6 * sizeof(float)), 0, 0);
    const std::uint32_t count = 3;
    compute->setBytes(&count, sizeof count, 1);
    compute->dispatchThreads({3, 1, 1}, {3, 1, 1});
    compute->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();

    // Two commits: the render buffer and the compute buffer of `queue`.
    EXPECT_EQ(log.commitCount(), 2u);  // the other queue's buffer is not logged
    const auto steps = log.steps();
    ASSERT_EQ(steps.size(), 2u);
    const auto& draw = steps[0];
    EXPECT_FALSE(draw.compute);
    EXPECT_EQ(draw.vertexFunction, "position_vertex");
    EXPECT_EQ(draw.fragmentFunction, "solid_fragment");
    // Targets are compared through the info the log records, not through the texture object.
    EXPECT_EQ(draw.target, qmtest::PassLog::infoOf(*target));
    ASSERT_TRUE(draw.viewport);
    EXPECT_EQ(draw.viewport->height, -2);
    EXPECT_EQ(draw.fragment(0).floats(), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    // Position index 2 was set to 99 after the commit, yet the log still shows -1, so it copied
    // the bytes when the step was committed, starting at the bound offset.
    EXPECT_EQ(draw.vertex(0).floats(), (std::vector<float>{-1, -1, 1, -1}));  // from the offset on
    // An index that was never bound reads back as empty bytes.
    EXPECT_TRUE(draw.fragment(5).bytes.empty());

    // stepsOf selects steps by the name of the function that ran.
    ASSERT_EQ(log.stepsOf("position_kernel").size(), 1u);
    EXPECT_TRUE(steps[1].compute);
    EXPECT_EQ(steps[1].fragment(1).at<std::uint32_t>(), 3u);
    EXPECT_EQ(steps[1].fragment(0).length, 6 * sizeof(float));

    // clear drops every recorded step.
    log.clear();
    EXPECT_TRUE(log.steps().empty());
}

// ofSize(8, 8) refuses only textures of exactly that size, a default refusal refuses any size, and
// each refusal lasts until it goes out of scope.
TEST_F(GpuTestingHooksTest, ARefusalMakesTheDeviceRefuseTexturesUntilItGoes) {
    auto device = mtl::Device::systemDefault();
    {
        qmtest::TextureRefusal refusal(qmtest::TextureRefusal::ofSize(8, 8));
        EXPECT_EQ(makeTarget(8, 8), nullptr);
        EXPECT_NE(makeTarget(8, 9), nullptr);
    }
    {
        qmtest::TextureRefusal refusal;
        EXPECT_EQ(makeTarget(8, 9), nullptr);
        // A layer's drawables come from the device too.
        auto layer = std::make_shared<ca::MetalLayer>();
        layer->setDevice(device);
        layer->setDrawableSize({4, 4});
        EXPECT_EQ(layer->nextDrawable(), nullptr);
    }
    EXPECT_NE(makeTarget(8, 8), nullptr);
}

// While a DrawableHold is alive the layer hands out no drawable and presents nothing; once it is
// destroyed, nextDrawable works again.
TEST_F(GpuTestingHooksTest, AHeldLayerGivesNoDrawableUntilLetGo) {
    auto layer = std::make_shared<ca::MetalLayer>();
    layer->setDevice(mtl::Device::systemDefault());
    layer->setDrawableSize({4, 4});
    {
        qmtest::DrawableHold hold(*layer);
        EXPECT_EQ(layer->nextDrawable(), nullptr);
        EXPECT_EQ(layer->presentCount(), 0u);
    }
    EXPECT_NE(layer->nextDrawable(), nullptr);
}

}  // namespace
