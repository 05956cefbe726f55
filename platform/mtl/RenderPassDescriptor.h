#pragma once

#include <array>
#include <memory>

#include "platform/mtl/Texture.h"
#include "platform/mtl/Types.h"

namespace mtl {

struct RenderPassColorAttachmentDescriptor {
    std::shared_ptr<Texture> texture;
    LoadAction loadAction = LoadAction::dontCare;
    StoreAction storeAction = StoreAction::dontCare;
    ClearColor clearColor{0, 0, 0, 1};
};

// The target of a render pass: colour attachment 0. A clear covers the whole
// attachment, whatever viewport the draws use.
struct RenderPassDescriptor {
    std::array<RenderPassColorAttachmentDescriptor, 1> colorAttachments;
};

}  // namespace mtl
