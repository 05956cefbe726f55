/*
 * Gives the GPU tests a gtest fixture holding the system default device, a command queue made from
 * it and the test shader library, with short helpers for textures, buffers, pipelines and clearing
 * passes. The texture helpers forward to the qmtest functions with this fixture's device, so a
 * test names only sizes and bytes. A test builds its pass, pipeline and buffers here, then encodes
 * and commits on the queue itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mtl/Device.h"
#include "platform/testing/Textures.h"
#include "tests/platform/mtl/TestShaders.h"

namespace qmtest {

// A fixture with the device, a queue and the test functions; it leaves the
// device as it found it.
class GpuTest : public ::testing::Test {
protected:
    // Tests may hold command buffers, change the thread count or hide functions; putting all three
    // back keeps those settings out of later tests.
    ~GpuTest() override {
        device->holdCommandBuffersForTesting(false);
        device->setThreadCount(0);
        device->setHiddenFunctionNamesForTesting({});
    }

    std::shared_ptr<mtl::Texture> makeTexture(std::size_t width, std::size_t height) {
        return qmtest::makeTexture(*device, width, height);
    }

    // A texture filled from BGRA bytes, rows in order.
    std::shared_ptr<mtl::Texture> makeTexture(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& bgra) {
        return qmtest::makeTexture(*device, width, height, bgra.data());
    }

    static std::vector<std::uint8_t> bytesOf(const mtl::Texture& texture) { return qmtest::textureBytes(texture); }

    static std::vector<std::uint8_t> pixelAt(const mtl::Texture& texture, std::size_t x, std::size_t y) {
        return qmtest::texturePixel(texture, x, y);
    }

    // A pipeline of two functions from `lib`, with source-over blending when asked.
    std::shared_ptr<mtl::RenderPipelineState> makePipeline(const mtl::Library& lib, const std::string& vertex,
                                                           const std::string& fragment, bool sourceOver) {
        mtl::RenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = lib.makeFunction(vertex);
        descriptor.fragmentFunction = lib.makeFunction(fragment);
        auto& attachment = descriptor.colorAttachments[0];
        attachment.pixelFormat = mtl::PixelFormat::bgra8Unorm;
        // Colour and alpha share the same factors, so the stored alpha is srcA·srcA + dstA·(1 −
        // srcA) rather than srcA + dstA·(1 − srcA).
        if (sourceOver) {
            attachment.isBlendingEnabled = true;
            attachment.sourceRGBBlendFactor = attachment.sourceAlphaBlendFactor = mtl::BlendFactor::sourceAlpha;
            attachment.destinationRGBBlendFactor = attachment.destinationAlphaBlendFactor =
                mtl::BlendFactor::oneMinusSourceAlpha;
        }
        return device->makeRenderPipelineState(descriptor);
    }

    static mtl::RenderPassDescriptor clearPass(std::shared_ptr<mtl::Texture> target, mtl::ClearColor color) {
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = std::move(target);
        pass.colorAttachments[0].loadAction = mtl::LoadAction::clear;
        pass.colorAttachments[0].storeAction = mtl::StoreAction::store;
        pass.colorAttachments[0].clearColor = color;
        return pass;
    }

    template <typename T>
    std::shared_ptr<mtl::Buffer> makeBuffer(const std::vector<T>& values) {
        // The byte count follows T, so an index buffer's element width must match the index type
        // of the draw that reads it.
        return device->makeBuffer(values.data(), values.size() * sizeof(T));
    }

    // Members initialise in declaration order, so device must stay above queue, which is made from
    // it.
    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
    std::shared_ptr<mtl::CommandQueue> queue = device->makeCommandQueue();
    std::shared_ptr<mtl::Library> library = testLibrary();
};

}  // namespace qmtest
