#pragma once

#include "platform/mtl/ShaderInterface.h"
#include "platform/mtl/Types.h"

namespace mtl {

struct SamplerDescriptor {
    SamplerMinMagFilter minFilter = SamplerMinMagFilter::nearest;
    SamplerMinMagFilter magFilter = SamplerMinMagFilter::nearest;
    SamplerMipFilter mipFilter = SamplerMipFilter::notMipmapped;
    SamplerAddressMode sAddressMode = SamplerAddressMode::clampToEdge;
    SamplerAddressMode tAddressMode = SamplerAddressMode::clampToEdge;
    SamplerAddressMode rAddressMode = SamplerAddressMode::clampToEdge;
};

// How a bound sampler reads. Textures have one level, so the mip filter has no
// effect; the stand-in filters with the magnification filter and addresses
// both axes with the s mode (every sampler of the program uses one filter and
// one mode throughout).
class SamplerState {
public:
    explicit SamplerState(const SamplerDescriptor& descriptor) : descriptor_(descriptor) {}

    const SamplerDescriptor& descriptor() const { return descriptor_; }
    shader::SamplerArgument argument() const {
        return {descriptor_.magFilter == SamplerMinMagFilter::linear ? shader::Filter::linear : shader::Filter::nearest,
                descriptor_.sAddressMode == SamplerAddressMode::clampToZero ? shader::AddressMode::clampToZero
                                                                            : shader::AddressMode::clampToEdge};
    }

private:
    SamplerDescriptor descriptor_;
};

}  // namespace mtl
