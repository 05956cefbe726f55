/*
 * Builds the GPU context that a canvas's renderers share, and the sampler they read sources with.
 * The device is made first because the queue, library, sampler and texture loader are all made
 * from it. The program stops at the first of the device, queue, library or sampler that comes back
 * absent.
 */
#include "Quillmoren/Canvas/ContextRenderer.h"

#include "platform/ns/FatalError.h"

namespace quillmoren {

ContextRenderer::ContextRenderer(mtl::PixelFormat pixelFormat, std::size_t sampleCount)
    : pixelFormat(pixelFormat), sampleCount(sampleCount) {
    device = mtl::Device::systemDefault();
    if (!device) ns::fatalError();
    commandQueue = device->makeCommandQueue();
    if (!commandQueue) ns::fatalError();
    library = device->makeDefaultLibrary();
    if (!library) ns::fatalError();

    samplerState = makeQuadSampler(*device);
    if (!samplerState) ns::fatalError();

    textureLoader = std::make_shared<mtk::TextureLoader>(device);
}

std::shared_ptr<mtl::SamplerState> makeQuadSampler(mtl::Device& device) {
    mtl::SamplerDescriptor descriptor;
    descriptor.minFilter = mtl::SamplerMinMagFilter::linear;
    descriptor.magFilter = mtl::SamplerMinMagFilter::linear;
    // Linear mip filtering blends between mip levels when a source has them.
    descriptor.mipFilter = mtl::SamplerMipFilter::linear;
    descriptor.sAddressMode = mtl::SamplerAddressMode::clampToZero;
    descriptor.tAddressMode = mtl::SamplerAddressMode::clampToZero;
    descriptor.rAddressMode = mtl::SamplerAddressMode::clampToZero;
    return device.makeSamplerState(descriptor);
}

}  // namespace quillmoren
