#pragma once

#include <cstddef>
#include <memory>

#include "platform/mtl/Library.h"

namespace mtl {

// A checked kernel. Made by Device::makeComputePipelineState.
class ComputePipelineState {
public:
    explicit ComputePipelineState(std::shared_ptr<Function> function) : function_(std::move(function)) {}

    // Threads the stand-in runs together; dispatches round up to it.
    std::size_t threadExecutionWidth() const { return 32; }
    std::size_t maxTotalThreadsPerThreadgroup() const { return 1024; }
    const Function& function() const { return *function_; }

private:
    std::shared_ptr<Function> function_;
};

}  // namespace mtl
