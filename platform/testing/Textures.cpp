/*
 * Test helpers that make CPU-filled BGRA8 textures, read them back whole or one pixel at a time,
 * wait for the device's queued GPU work, and make a sized Metal layer. Every read and write here
 * works on mip level 0 with a row stride of width × 4 bytes.
 */
#include "platform/testing/Textures.h"

#include "platform/mtl/CommandBuffer.h"
#include "platform/mtl/CommandQueue.h"

namespace qmtest {

std::shared_ptr<mtl::Texture> makeTexture(mtl::Device& device, std::size_t width, std::size_t height,
                                          const std::uint8_t* bgra) {
    auto descriptor =
        mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, width, height, false);
    descriptor.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
    auto texture = device.makeTexture(descriptor);
    // The upload is skipped when the device made no texture, so a null texture is returned as is.
    // Without `bgra` the contents are whatever the device gave. A 3-pixel-wide texture takes a
    // 12-byte row stride.
    if (texture && bgra) texture->replace(mtl::Region::make2D(0, 0, width, height), 0, bgra, width * 4);
    return texture;
}

std::vector<std::uint8_t> textureBytes(const mtl::Texture& texture) {
    // Sized to match the stride passed below: a 4 × 3 texture gives 48 bytes.
    std::vector<std::uint8_t> bytes(texture.width() * texture.height() * 4);
    texture.getBytes(bytes.data(), texture.width() * 4,
                     mtl::Region::make2D(0, 0, texture.width(), texture.height()), 0);
    return bytes;
}

std::vector<std::uint8_t> texturePixel(const mtl::Texture& texture, std::size_t x, std::size_t row) {
    std::vector<std::uint8_t> bytes(4);
    // A stride of 4 bytes covers the single row of this 1 × 1 region.
    texture.getBytes(bytes.data(), 4, mtl::Region::make2D(x, row, 1, 1), 0);
    return bytes;
}

void finishGpuWork(mtl::Device& device) {
    // An empty command buffer on a fresh queue. Waiting for it covers earlier work because buffers
    // run in commit order, as the header states.
    auto last = device.makeCommandQueue()->makeCommandBuffer();
    last->commit();
    last->waitUntilCompleted();
}

std::shared_ptr<ca::MetalLayer> metalLayer(std::shared_ptr<mtl::Device> device, double width, double height) {
    auto layer = std::make_shared<ca::MetalLayer>();
    layer->setDevice(std::move(device));
    layer->setBounds({0, 0, width, height});
    return layer;
}

}  // namespace qmtest
