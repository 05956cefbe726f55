#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/mtl/CommandBuffer.h"

namespace mtl {

// Makes command buffers. All queues feed the one GPU thread.
class CommandQueue {
public:
    std::shared_ptr<CommandBuffer> makeCommandBuffer() { return observed(std::make_shared<CommandBuffer>(true)); }
    // Behaves as makeCommandBuffer(): the stand-in always keeps what a buffer uses.
    std::shared_ptr<CommandBuffer> makeCommandBufferWithUnretainedReferences() {
        return observed(std::make_shared<CommandBuffer>(false));
    }

    // ---- For tests: what the queue's buffers hand to the GPU ----
    // Buffers made from now on show their passes to `observer` when they are
    // committed (on the committing thread, before they run); an empty
    // function stops it.
    void setPassObserverForTesting(CommandBuffer::PassObserver observer) { passObserver_ = std::move(observer); }

private:
    std::shared_ptr<CommandBuffer> observed(std::shared_ptr<CommandBuffer> buffer) const {
        if (passObserver_) buffer->setPassObserverForTesting(passObserver_);
        return buffer;
    }

    CommandBuffer::PassObserver passObserver_;
    // ---- end of the testing block ----
};

}  // namespace mtl
