/*
 * Keeps a running binding state that each dispatch copies, so a later setter call changes only
 * later dispatches. The recorded compute pass goes to the command buffer once, on endEncoding()
 * or, empty, on destruction.
 */
#include "platform/mtl/ComputeCommandEncoder.h"

#include "platform/mtl/CommandBuffer.h"

namespace mtl {

ComputeCommandEncoder::ComputeCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer)
    : commandBuffer_(std::move(commandBuffer)) {}

ComputeCommandEncoder::~ComputeCommandEncoder() {
    if (!ended_) commandBuffer_->encoderFinished({});
}

void ComputeCommandEncoder::setComputePipelineState(std::shared_ptr<ComputePipelineState> pipeline) {
    state_.pipeline = std::move(pipeline);
}

void ComputeCommandEncoder::setBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index) {
    state_.bindings.setBuffer(std::move(buffer), offset, index);
}

void ComputeCommandEncoder::setBytes(const void* bytes, std::size_t length, std::size_t index) {
    state_.bindings.setBytes(bytes, length, index);
}

void ComputeCommandEncoder::setTexture(std::shared_ptr<Texture> texture, std::size_t index) {
    state_.bindings.setTexture(std::move(texture), index);
}

void ComputeCommandEncoder::dispatchThreadgroups(const Size& threadgroups, const Size& threadsPerThreadgroup) {
    // Turns groups into a thread total per axis: 4×2×1 groups of 32×8×1 threads give 128×16×1
    // threads.
    dispatchThreads({threadgroups.width * threadsPerThreadgroup.width, threadgroups.height * threadsPerThreadgroup.height,
                     threadgroups.depth * threadsPerThreadgroup.depth},
                    threadsPerThreadgroup);
}

void ComputeCommandEncoder::dispatchThreads(const Size& threads, const Size&) {
    if (ended_) return;
    // Takes a snapshot of the pipeline and bindings as they stand now; the group-size argument
    // plays no part in the record.
    detail::DispatchCommand dispatch = state_;
    dispatch.threads = threads;
    record_.dispatches.push_back(std::move(dispatch));
}

void ComputeCommandEncoder::endEncoding() {
    // A second end is ignored. Setters still change state_ after the end, but no dispatch records
    // the change.
    if (ended_) return;
    ended_ = true;
    commandBuffer_->encoderFinished(detail::PassRecord(std::move(record_)));
}

}  // namespace mtl
