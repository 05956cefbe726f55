/*
 * Tests the lifetime of mtl::CommandBuffer: buffers complete in commit order across queues,
 * completion handlers run once on another thread, and the device's testing hold keeps committed
 * buffers pending until the test releases them. It also checks that only one encoder is open at a
 * time, that compute dispatches honour their grid and count, that blits copy only between textures
 * of the same size, and that CPU writes to a buffer's contents reach later draws. The GpuTest
 * fixture supplies the device, queue, shader library and the texture and pass helpers used
 * throughout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/ns/Semaphore.h"
#include "tests/platform/mtl/GpuTestSupport.h"

namespace {

class CommandBufferTest : public qmtest::GpuTest {
protected:
    // A buffer that appends `name` to `order` when it completes.
    std::shared_ptr<mtl::CommandBuffer> recording(const std::shared_ptr<mtl::CommandQueue>& on, std::string name) {
        auto commandBuffer = on->makeCommandBuffer();
        // The handler copies the name and locks the mutex because handlers run on the GPU thread
        // while the test thread reads `order` after a wait.
        commandBuffer->addCompletedHandler([this, name](mtl::CommandBuffer&) {
            std::lock_guard lock(mutex);
            order.push_back(name);
        });
        return commandBuffer;
    }

    std::mutex mutex;
    std::vector<std::string> order;
};

TEST_F(CommandBufferTest, BuffersRunInCommitOrderAcrossQueuesAndUncommittedOnesHoldNothingUp) {
    auto otherQueue = device->makeCommandQueue();
    auto a = recording(queue, "a");
    auto neverCommitted = recording(queue, "never");
    auto b = recording(otherQueue, "b");
    auto c = recording(queue, "c");
    // Made first, committed last.
    b->commit();
    a->commit();
    c->commit();
    c->waitUntilCompleted();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(a->status(), mtl::CommandBufferStatus::completed);
    EXPECT_EQ(neverCommitted->status(), mtl::CommandBufferStatus::notEnqueued);
    // A buffer that was never committed stays notEnqueued, and its wait returns without blocking.
    neverCommitted->waitUntilCompleted();  // returns at once
}

TEST_F(CommandBufferTest, HandlersRunOnceOnTheGpuThreadBeforeTheWaitReturns) {
    std::atomic<int> calls{0};
    std::thread::id handlerThread;
    auto empty = queue->makeCommandBuffer();
    empty->addCompletedHandler([&](mtl::CommandBuffer& buffer) {
        EXPECT_EQ(&buffer, empty.get());
        handlerThread = std::this_thread::get_id();
        ++calls;
    });
    empty->commit();
    // The second commit is ignored, so the handler runs once.
    empty->commit();
    empty->waitUntilCompleted();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    // Handlers added after commit are not run.
    empty->addCompletedHandler([&](mtl::CommandBuffer&) { ++calls; });
    auto later = queue->makeCommandBuffer();
    later->commit();
    later->waitUntilCompleted();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(CommandBufferTest, HeldBuffersWaitForTheTestAndAWeaklyHeldOwnerMayGoMeanwhile) {
    device->holdCommandBuffersForTesting(true);
    struct Owner {
        ns::Semaphore semaphore{0};
    };
    auto owner = std::make_shared<Owner>();
    std::atomic<int> signalled{0};
    auto target = makeTexture(4, 4);
    auto first = queue->makeCommandBuffer();
    auto encoder = first->makeRenderCommandEncoder(clearPass(target, {1, 1, 1, 1}));
    encoder->endEncoding();
    // The handler holds only a weak reference, so resetting owner while the buffer is held really
    // frees it, and the handler then does nothing.
    first->addCompletedHandler([weak = std::weak_ptr<Owner>(owner), &signalled](mtl::CommandBuffer&) {
        if (auto strong = weak.lock()) {
            strong->semaphore.signal();
            ++signalled;
        }
    });
    auto second = recording(queue, "second");
    first->commit();
    second->commit();
    // Both buffers are committed but held, and the 4 × 4 target (64 bytes) is still zero.
    EXPECT_EQ(device->pendingCommandBufferCountForTesting(), 2u);
    EXPECT_EQ(first->status(), mtl::CommandBufferStatus::committed);
    EXPECT_EQ(bytesOf(*target), std::vector<std::uint8_t>(64, 0));

    owner.reset();  // the owner goes while its frame is held
    // Releasing a count of 1 runs only the oldest buffer, so `second` stays committed.
    device->releaseHeldCommandBuffersForTesting(1);
    first->waitUntilCompleted();
    EXPECT_EQ(signalled.load(), 0);
    // The white clear of the first buffer has now set all 64 bytes to 255.
    EXPECT_EQ(bytesOf(*target), std::vector<std::uint8_t>(64, 255));
    EXPECT_EQ(second->status(), mtl::CommandBufferStatus::committed);

    // With no count, every buffer still held is released.
    device->releaseHeldCommandBuffersForTesting();
    second->waitUntilCompleted();
    EXPECT_EQ(order, std::vector<std::string>{"second"});
}

TEST_F(CommandBufferTest, AnEncoderDroppedWithoutEndingIsDiscarded) {
    auto target = makeTexture(2, 2);
    auto commandBuffer = queue->makeCommandBuffer();
    {
        // While this encoder is open, the buffer refuses any other encoder; dropping it without
        // endEncoding discards its red clear.
        auto abandoned = commandBuffer->makeRenderCommandEncoder(clearPass(target, {1, 0, 0, 1}));
        ASSERT_NE(abandoned, nullptr);
        // While it is open no second encoder is made.
        EXPECT_EQ(commandBuffer->makeBlitCommandEncoder(), nullptr);
    }
    // Only this blue clear reaches the texture: {0, 0, 1, 1} in BGRA order gives bytes 255, 0, 0,
    // 255.
    auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, {0, 0, 1, 1}));
    ASSERT_NE(encoder, nullptr);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(pixelAt(*target, 1, 1), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // No encoder after commit, nor for a pass without a texture.
    EXPECT_EQ(commandBuffer->makeComputeCommandEncoder(), nullptr);
    EXPECT_EQ(queue->makeCommandBuffer()->makeRenderCommandEncoder(mtl::RenderPassDescriptor{}), nullptr);
}

TEST_F(CommandBufferTest, KernelsSeeTheirGridPositionAndGuardThreadsPastTheirWork) {
    auto pipeline = device->makeComputePipelineState(library->makeFunction("position_kernel"));
    // 70001 is not a multiple of the thread width, so rounding the group count up starts extra
    // threads; if the width were 32, 2188 groups would start 70016 threads, 15 past the end, and
    // the kernel must skip them using the count bound at index 1.
    const std::uint32_t items = 70001;
    auto buffer = device->makeBuffer(items * 4);
    auto commandBuffer = queue->makeCommandBuffer();
    auto encoder = commandBuffer->makeComputeCommandEncoder();
    encoder->setComputePipelineState(pipeline);
    encoder->setBuffer(buffer, 0, 0);
    encoder->setBytes(&items, 4, 1);
    const std::size_t width = pipeline->threadExecutionWidth();
    encoder->dispatchThreadgroups({(items + width - 1) / width, 1, 1}, {width, 1, 1});
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    const auto* values = static_cast<const std::uint32_t*>(buffer->contents());
    for (std::uint32_t i = 0; i < items; ++i) ASSERT_EQ(values[i], i + 1);

    // Exactly 10 threads over 20 items; a dispatch without its bytes is skipped.
    auto small = device->makeBuffer(20 * 4);
    const std::uint32_t twenty = 20;
    auto second = queue->makeCommandBuffer();
    auto exact = second->makeComputeCommandEncoder();
    exact->setComputePipelineState(pipeline);
    exact->setBuffer(small, 0, 0);
    // Nothing is bound at index 1 yet, so this dispatch is skipped; the next one writes items 0–9
    // only, leaving items 10–19 at zero.
    exact->dispatchThreads({10, 1, 1}, {10, 1, 1});
    exact->setBytes(&twenty, 4, 1);
    exact->dispatchThreads({10, 1, 1}, {10, 1, 1});
    exact->endEncoding();
    second->commit();
    second->waitUntilCompleted();
    const auto* smallValues = static_cast<const std::uint32_t*>(small->contents());
    for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(smallValues[i], i < 10 ? i + 1 : 0u) << i;
}

TEST_F(CommandBufferTest, BlitCopiesWholeTexturesOfEqualSize) {
    // 3 × 2 pixels × 4 bytes gives 24 bytes, each 77.
    const auto source = makeTexture(3, 2, std::vector<std::uint8_t>(24, 77));
    auto same = makeTexture(3, 2);
    auto other = makeTexture(2, 3);
    auto commandBuffer = queue->makeCommandBuffer();
    auto blit = commandBuffer->makeBlitCommandEncoder();
    blit->copy(source, same);
    // The 2 × 3 target holds the same 24 bytes but has a different shape, so the copy is not done
    // and it stays zero.
    blit->copy(source, other);
    blit->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(bytesOf(*same), bytesOf(*source));
    EXPECT_EQ(bytesOf(*other), std::vector<std::uint8_t>(24, 0));
}

TEST_F(CommandBufferTest, CpuWritesToABufferAreSeenByLaterCommandBuffers) {
    auto pipeline = makePipeline(*library, "position_vertex", "solid_fragment", false);
    // Two triangles that cover the whole clip space.
    std::vector<mtl::shader::float2> quad{{-1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    auto positions = makeBuffer(quad);
    auto target = makeTexture(4, 4);
    const mtl::shader::float4 white{1, 1, 1, 1};
    auto draw = [&] {
        auto commandBuffer = queue->makeCommandBuffer();
        auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, {0, 0, 0, 0}));
        encoder->setRenderPipelineState(pipeline);
        encoder->setVertexBuffer(positions, 0, 0);
        encoder->setFragmentBytes(&white, sizeof white, 0);
        encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    };
    draw();
    EXPECT_EQ(pixelAt(*target, 0, 0)[0], 255);
    // Shrink the quad to the left half through the shared memory.
    auto* p = static_cast<mtl::shader::float2*>(positions->contents());
    // Moving every positive x to 0 leaves the quad over x from -1 to 0, the left two columns of
    // the 4-wide target; columns 2 and 3 keep the transparent clear.
    for (int i = 0; i < 6; ++i) p[i].x = p[i].x > 0 ? 0.0f : p[i].x;
    draw();
    EXPECT_EQ(pixelAt(*target, 1, 1)[0], 255);
    EXPECT_EQ(pixelAt(*target, 2, 1)[0], 0);
}

}  // namespace
