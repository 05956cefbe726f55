/*
 * Collects whole-texture copies into one blit pass and hands that pass to the command buffer
 * exactly once, on endEncoding() or, with no pass, on destruction.
 */
#include "platform/mtl/BlitCommandEncoder.h"

#include "platform/mtl/CommandBuffer.h"

namespace mtl {

BlitCommandEncoder::BlitCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer)
    : commandBuffer_(std::move(commandBuffer)) {}

BlitCommandEncoder::~BlitCommandEncoder() {
    // An encoder dropped before it ends still reports to the buffer, so the buffer clears its
    // open-encoder mark and can make another encoder.
    if (!ended_) commandBuffer_->encoderFinished({});
}

void BlitCommandEncoder::copy(std::shared_ptr<Texture> source, std::shared_ptr<Texture> destination) {
    if (ended_ || !source || !destination) return;
    record_.copies.push_back({std::move(source), std::move(destination)});
}

void BlitCommandEncoder::endEncoding() {
    if (ended_) return;
    ended_ = true;
    commandBuffer_->encoderFinished(detail::PassRecord(std::move(record_)));
}

}  // namespace mtl
