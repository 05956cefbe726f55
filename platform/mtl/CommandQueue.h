#pragma once

#include <memory>

#include "platform/mtl/CommandBuffer.h"

namespace mtl {

// Makes command buffers. All queues feed the one GPU thread.
class CommandQueue {
public:
    std::shared_ptr<CommandBuffer> makeCommandBuffer() { return std::make_shared<CommandBuffer>(true); }
    // Behaves as makeCommandBuffer(): the stand-in always keeps what a buffer uses.
    std::shared_ptr<CommandBuffer> makeCommandBufferWithUnretainedReferences() {
        return std::make_shared<CommandBuffer>(false);
    }
};

}  // namespace mtl
