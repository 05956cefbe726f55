#pragma once

#include <memory>

#include "platform/mtl/PassRecord.h"

namespace mtl {

class CommandBuffer;

// Records one blit pass: whole-texture copies between textures of equal size
// (a copy between textures of different sizes is skipped).
class BlitCommandEncoder {
public:
    explicit BlitCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer);
    ~BlitCommandEncoder();
    BlitCommandEncoder(const BlitCommandEncoder&) = delete;
    BlitCommandEncoder& operator=(const BlitCommandEncoder&) = delete;

    void copy(std::shared_ptr<Texture> source, std::shared_ptr<Texture> destination);
    void endEncoding();

private:
    std::shared_ptr<CommandBuffer> commandBuffer_;
    detail::BlitPassRecord record_;
    bool ended_ = false;
};

}  // namespace mtl
