#pragma once

#include <cstddef>
#include <memory>

#include "platform/mtl/PassRecord.h"

namespace mtl {

class CommandBuffer;

// Records one compute pass. Kernels see their linear position in the grid of
// launched threads; no threadgroup memory is offered.
class ComputeCommandEncoder {
public:
    explicit ComputeCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer);
    ~ComputeCommandEncoder();
    ComputeCommandEncoder(const ComputeCommandEncoder&) = delete;
    ComputeCommandEncoder& operator=(const ComputeCommandEncoder&) = delete;

    void setComputePipelineState(std::shared_ptr<ComputePipelineState> pipeline);
    void setBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index);
    void setBytes(const void* bytes, std::size_t length, std::size_t index);
    void setTexture(std::shared_ptr<Texture> texture, std::size_t index);

    // Launches groups × threadsPerGroup threads along each axis (threads past
    // the work the kernel has must be guarded by the kernel).
    void dispatchThreadgroups(const Size& threadgroups, const Size& threadsPerThreadgroup);
    // Launches exactly `threads` threads along each axis.
    void dispatchThreads(const Size& threads, const Size& threadsPerThreadgroup);
    void endEncoding();

private:
    std::shared_ptr<CommandBuffer> commandBuffer_;
    detail::ComputePassRecord record_;
    detail::DispatchCommand state_;
    bool ended_ = false;
};

}  // namespace mtl
