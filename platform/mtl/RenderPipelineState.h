/*
 * Describes a pipeline as a pair of shader functions plus the blend settings of colour attachment
 * 0. RenderPipelineState keeps its own copy of the descriptor and exposes the two functions and
 * attachment 0 by reference.
 */
#pragma once

#include <array>
#include <memory>

#include "platform/mtl/Library.h"
#include "platform/mtl/Types.h"

namespace mtl {

struct RenderPipelineColorAttachmentDescriptor {
    PixelFormat pixelFormat = PixelFormat::invalid;
    bool isBlendingEnabled = false;
    // With blending enabled, these defaults compute source × one + destination × zero, so the
    // source colour replaces the destination.
    BlendFactor sourceRGBBlendFactor = BlendFactor::one;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::one;
    BlendFactor destinationRGBBlendFactor = BlendFactor::zero;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::zero;
    BlendOperation rgbBlendOperation = BlendOperation::add;
    BlendOperation alphaBlendOperation = BlendOperation::add;
};

struct RenderPipelineDescriptor {
    std::shared_ptr<Function> vertexFunction;
    std::shared_ptr<Function> fragmentFunction;
    std::size_t sampleCount = 1;
    // Colour attachment 0, the one attachment of the stand-in.
    std::array<RenderPipelineColorAttachmentDescriptor, 1> colorAttachments;
};

// A checked pair of shader functions with the blending of attachment 0.
// Made by Device::makeRenderPipelineState.
class RenderPipelineState {
public:
    // The descriptor is copied, so changing the caller's descriptor afterwards does not change
    // this pipeline.
    explicit RenderPipelineState(const RenderPipelineDescriptor& descriptor) : descriptor_(descriptor) {}

    const Function& vertexFunction() const { return *descriptor_.vertexFunction; }
    const Function& fragmentFunction() const { return *descriptor_.fragmentFunction; }
    // The index is always 0, the array's only entry.
    const RenderPipelineColorAttachmentDescriptor& colorAttachment() const { return descriptor_.colorAttachments[0]; }

private:
    RenderPipelineDescriptor descriptor_;
};

}  // namespace mtl
